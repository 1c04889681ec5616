// Names in a double-byte code page (932), whose second bytes can look like "\" (0x5C) or "|" (0x7C):
// the hand-off file carries them byte for byte, a staged copy keeps every character whole and lies
// in the staging folder, and a message naming one is never cut inside a character.
#include "file_tree.h"
#include "send_scene.h"
#include "stress_support.h"

#include "rig.h"

#include <gtest/gtest.h>

namespace {

// Shift-JIS, spelled in bytes so that the test does not depend on how its source is read.
#define HYO "\x95\x5C"      // a character whose second byte is "\"
#define JI "\x8E\xA6"       // one with an ordinary second byte
#define SO "\x83\x5C"       // another ending in "\"
#define NOU "\x94\x5C"      // and another
#define JU "\x8F\x5C"       // and another
#define PO "\x83\x7C"       // one whose second byte is "|"
#define SASHIDASHI "\x8D\xB7\x8F\x6F\x90\x6C"
#define ATESAKI "\x88\xB6\x90\xE6"
#define KENMEI "\x8C\x8F\x96\xBC"
#define HONBUN "\x96\x7B\x95\xB6"

class DoubleByte : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8 and LOCPATH naming the compiled locale";
    }
};

void HeaderNames(Scene* s)
{
    s->m.SetOriginator(SASHIDASHI);
    s->m.AddRecip(MAPI_TO, ATESAKI SO);
    s->m.AddRecip(MAPI_TO, HYO PO);
    s->m.AddRecip(MAPI_CC, NOU);
    s->m.AddRecip(MAPI_BCC, JU);
    s->m.message.lpszSubject = s->m.Text(KENMEI HYO JI);
    s->m.message.lpszNoteText = s->m.Text(HONBUN "\r\n" SO);
    s->message = s->m.Done();
    s->handOff = true;
    s->handOffBytes = "From: " SASHIDASHI "\nTo: " ATESAKI SO "," HYO PO "\nCc: " NOU "\nBcc: " JU
                      "\nSubject: " KENMEI HYO JI "\n\n" HONBUN "\r\n" SO;
}

void AttachUnder(Scene* s, const char* fileName, const char* stagedName, const std::string& content)
{
    std::string path = MakeSource(s->room, "src" + std::to_string(s->m.files.size()) + ".bin", content);
    s->m.AddFile(path.c_str(), fileName);
    s->staged.push_back({stagedName, content});
}

// A name whose last byte would be such a second byte gets a "_", so that no quoted path ends in "\".
void NamesEndingInBackslashBytes(Scene* s)
{
    AttachUnder(s, HYO JI ".txt", HYO JI ".txt", "one");
    AttachUnder(s, SO, SO "_", "two");
    AttachUnder(s, "a." JU, "a." JU "_", "three");
    AttachUnder(s, SO "\\" HYO ".txt", HYO ".txt", "four");
    AttachUnder(s, PO ".txt", PO ".txt", "five");
    AttachUnder(s, "dir\\" NOU, NOU "_", "six");
    s->message = s->m.Done();
}

// The numbered form goes after the whole character, never between its bytes.
void NumberedNames(Scene* s)
{
    AttachUnder(s, HYO ".txt", HYO ".txt", "one");
    AttachUnder(s, HYO ".txt", HYO "(0).txt", "two");
    AttachUnder(s, SO, SO "_", "three");
    AttachUnder(s, SO, SO "_(0)", "four");
    AttachUnder(s, "a." JU, "a." JU "_", "five");
    AttachUnder(s, "a." JU, "a(0)." JU "_", "six");
    s->message = s->m.Done();
}

// No file name: the source's own name, which ends in such a character, is taken.
void NameFromSource(Scene* s)
{
    std::string path = MakeSource(s->room, SO "\x81\x5B\x83\x58" HYO ".txt", "source");
    s->m.AddFile(path.c_str(), nullptr);
    s->message = s->m.Done();
    s->staged = {{SO "\x81\x5B\x83\x58" HYO ".txt", "source"}};
}

// A temporary directory whose name ends in such a character, and numbered names below it.
void TempDirEndingInBackslashByte(Scene* s)
{
    s->room.temp = FreshDir("dbcs\\send\\" HYO SO) + "\\";
    s->room.staging = s->room.temp + "\\ostrimotemp";
    UseTempDir(s->room.temp);
    AttachUnder(s, "r.txt", "r.txt", "one");
    AttachUnder(s, "r.txt", "r(0).txt", "two");
    AttachUnder(s, "README", "README", "three");
    AttachUnder(s, "README", "README(0)", "four");
    s->message = s->m.Done();
}

const SceneCase kCases[] = {
    {"header names and body", HeaderNames},
    {"file names with second bytes 0x5C and 0x7C", NamesEndingInBackslashBytes},
    {"numbered names", NumberedNames},
    {"the name taken from the source path", NameFromSource},
    {"a temporary directory ending in a 0x5C second byte", TempDirEndingInBackslashByte},
};

} // namespace

TEST_F(DoubleByte, NamesKeepTheirCharactersWhole)
{
    for (const SceneCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Scene s;
        RunSceneCase(c, "dbcs\\send", &s);
    }
}

namespace {

void SendUnderMalformedName(const char* name)
{
    MailRoom room = PrepareMailRoom("dbcs\\malformed");
    std::string path = MakeSource(room, "malformed.txt", "malformed");
    OwnedMessage m;
    m.AddFile(path.c_str(), name);
    TakeBoxes();
    FileTree before = SnapshotTree("C:\\", {room.temp});
    EXPECT_EQ(OstrimoSendMail()(0, 0, m.Done(), 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    EXPECT_EQ(TreeChanges(before, SnapshotTree("C:\\", {room.temp})), std::vector<std::string>());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(ListDir(room.temp), std::vector<std::string>{"ostrimotemp"});
    std::vector<std::string> copies = ListDir(room.staging);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadWholeFile(room.staging + "\\" + copies[0]), "malformed") << Hex(copies[0]);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].handed.size(), 1u) << runs[0].commandLine;
    const Handed& h = runs[0].handed[0];
    EXPECT_EQ(h.path.compare(0, room.staging.size() + 1, room.staging + "\\"), 0) << Hex(h.path);
    EXPECT_TRUE(h.existed) << "Corvenu was handed " << Hex(h.path) << ", the copy is " << Hex(copies[0]);
    EXPECT_EQ(h.content, "malformed");
}

} // namespace

TEST_F(DoubleByte, MalformedNamesStillGiveACopyCorvenuCanRead)
{
    // A lead byte with no second byte, or with one no character has: a "..", a separator, a
    // quotation mark or a control byte behind it must neither lead elsewhere nor break the line.
    const char* names[] = {"abc\x83", "\x83\x83\x83", "..\x83/evil.txt", "..\x83:evil.txt", "a\x83\"b.txt", "a\x83\x0a.txt"};
    for (const char* name : names) {
        SCOPED_TRACE("lpszFileName " + Hex(name));
        SendUnderMalformedName(name);
    }
}

TEST_F(DoubleByte, AMessageNamingALongPathIsCutBetweenCharacters)
{
    // Each length puts the end of the box's text at another byte of a character.
    for (size_t characters : {150u, 250u, 251u, 1000u}) {
        MailRoom room = PrepareMailRoom("dbcs\\message");
        std::string path = room.sources + "\\";
        for (size_t i = 0; i < characters; ++i)
            path += HYO;
        OwnedMessage m;
        m.AddFile(path.c_str(), "x.txt");
        TakeBoxes();
        EXPECT_EQ(OstrimoSendMail()(0, 0, m.Done(), 0, 0), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND));
        std::vector<BoxSeen> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << characters;
        const std::string full = kNotFound + path;
        const std::string& shown = boxes[0].text;
        // A half character would come back from the box as another character, so what is shown
        // would no longer be the start of the full text.
        EXPECT_GT(shown.size(), sizeof kNotFound - 1) << characters;
        EXPECT_EQ(full.compare(0, shown.size(), shown), 0) << characters << ": " << Hex(shown.substr(shown.size() - 8));
        EXPECT_EQ((shown.size() - room.sources.size() - 1 - (sizeof kNotFound - 1)) % 2, 0u) << characters;
    }
}
