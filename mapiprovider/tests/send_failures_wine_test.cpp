// Every way MAPISendMail can fail to hand a message over: the caller learns it from the result, the
// user from one message, and nothing of the call is left behind (no hand-off file, no copy of this
// call, no heap block). Platform failures that cannot be provoked from outside are made by
// replacing ostrimo.dll's own imports.
#include "send_fixture.h"

#include "rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- Replacements for ostrimo.dll's imports ----

DWORD WINAPI FailingGetTempPathW(DWORD, LPWSTR)
{
    // The expected diagnostic ends in 203, the value of this constant, so ostrimo.dll has to
    // report the last error that is set here and not one of its own.
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
}

// Refuses to open the hand-off file for writing; sources still open for reading.
HANDLE WINAPI RefusingCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD attributes, HANDLE tmpl)
{
    // The choice goes by the access bits, not by the path. The row that uses this also expects an
    // empty temporary directory, so if a file was already made while the name was chosen, it has
    // to be gone as well.
    if (access & GENERIC_WRITE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(path, access, share, security, disposition, attributes, tmpl);
}

// The third piece goes wrong: short by a byte, or refused with g_writeError.
LONG g_writes = 0;
// Chooses how the third write fails: 0 writes one byte less and reports success, anything else is
// the error the write is refused with. It keeps its value from row to row, so each row that uses
// ShortWriteFile sets it in its arrange function, even to 0.
DWORD g_writeError = 0;

BOOL WINAPI ShortWriteFile(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    // The increment returns the new count, so calls 1 and 2 go through, call 3 goes wrong and a
    // call 4 would go through again. The failure thus meets a file that already has content. The
    // test sets the count back to 0 for each row.
    if (InterlockedIncrement(&g_writes) != 3)
        return WriteFile(file, bytes, count, written, overlapped);
    if (g_writeError != 0) {
        *written = 0;
        SetLastError(g_writeError);
        return FALSE;
    }
    // The call succeeds and only the count tells the truth: of a 5-byte piece 4 bytes are written
    // and TRUE comes back. The sender has to compare the count with what it asked for, and the
    // error 39 in its diagnostic is not set by this function.
    return WriteFile(file, bytes, count - 1, written, overlapped);
}

// Fails before any target file exists, so nothing of the attachment reaches the staging folder.
// The error is the 112 at the end of the expected line.
BOOL WINAPI DiskFullCopyFileA(LPCSTR, LPCSTR, BOOL)
{
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// Held open across the send by UnreadableSource, then closed by the test loop. It lives out here
// because an arrange function can hand back only what Scene holds; INVALID_HANDLE_VALUE means that
// no source is locked.
HANDLE g_lockedSource = INVALID_HANDLE_VALUE;

// ---- The cases ----

struct Scene {
    // Gives the paths that fill the expected diagnostic and the folders that are searched for
    // leftovers.
    MailRoom room;
    MessageFields fields;
    // Stays empty where the failure concerns no attachment, and the box must then show the row's
    // text alone.
    std::string named; // the path or name the message is to name
};

// Prepares one failure. It runs after the heap watch is in place and before the import is replaced
// and the message built, so it may change the fields, the disk, the registry or the allocation
// limit.
typedef void (*Arrange)(Scene* scene);

// One row is one way to fail: arrange or a replaced import provokes it, and the remaining members
// say what the caller, the user and the debug output must get.
struct FailureCase {
    const char* what;
    Arrange arrange;
    // Used only if importName is set. A row without a replacement leaves all three null and relies
    // on arrange alone.
    const char* importDll; // an import replaced for the call, or null
    const char* importName;
    void* replacement;
    ULONG code;
    const char* text; // the box's text, followed by scene.named; null: no box
    // True for failures up to the writing of the hand-off file, which come before staging. For the
    // later ones the staging folder may exist, but its content must be as before the call.
    bool tempUntouched; // not even the staging folder is made
    // The diagnostic line: {temp}, {named} and {staging} stand for the scene's, * for a hand-off
    // file's random part.
    const char* diagnostic;
};

// The expected line with the scene's paths put in.
std::string ExpectedLine(const char* pattern, const Scene& scene)
{
    std::string line = pattern;
    // The temp path ends in a backslash, so a pattern writes {temp}vtr*.tmp with no separator of
    // its own.
    const std::pair<std::string, std::string> fills[] = {
        {"{temp}", scene.room.temp}, {"{named}", scene.named}, {"{staging}", scene.room.staging}};
    for (const auto& fill : fills) {
        // The search goes on at the place just filled, so the inserted text is scanned too. The
        // paths put in must therefore not contain their own marker, or the loop would not end.
        for (size_t at = line.find(fill.first); at != std::string::npos; at = line.find(fill.first, at))
            line.replace(at, fill.first.size(), fill.second);
    }
    return line;
}

// One '*' in the pattern matches any run of characters.
bool MatchesLine(const std::string& line, const std::string& pattern)
{
    // Only the first star is a wildcard, since a second one would be compared literally as part of
    // the tail. Without a star the whole line must be equal.
    const size_t star = pattern.find('*');
    if (star == std::string::npos)
        return line == pattern;
    const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    // The length is tested first so that head and tail cannot claim the same characters: the
    // pattern "ab*bc" must not match "abc", which has 3 characters against the 5 required. It also
    // keeps the subtraction for the tail from going below zero.
    return line.size() >= head.size() + tail.size() && line.compare(0, head.size(), head) == 0 &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

// For rows in which the replaced import alone causes the failure.
void Nothing(Scene*) {}

void NoSetupRecord(Scene*)
{
    RemoveSetupRecord();
}

void NoInstallFolderValue(Scene*)
{
    // The whole record goes first, then the key comes back with an unrelated value. Opening the
    // key now succeeds and the query for InstallFolder fails, which is a different message and
    // diagnostic from a key that is not there.
    RemoveSetupRecord();
    WriteValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\NUVELT\\CORVENU\\Setup", "Other", REG_SZ, WithNul("C:\\x"), KEY_WOW64_32KEY);
}

void FirstAllocationFails(Scene*)
{
    // This works only because the heap watch already exists: its constructor sets the limit back
    // to 0. Failing at the very first allocation is reported with a box and MAPI_E_FAILURE,
    // whereas later ones are silent, as the memory test below shows.
    FailOstrimoAllocationsFrom(1);
}

void TempDirMissing(Scene* s)
{
    // Asking for the temporary path does not check that the directory exists, so the failure shows
    // up only when a file is to be named in it. room.temp keeps pointing to the existing parent,
    // where the test looks for leftovers.
    UseTempDir(s->room.temp + "missing\\");
}

void ShortWrite(Scene*)
{
    // Selects the short write, and clears an error code that another row may have left.
    g_writeError = 0;
}

void WriteRefusedDiskFull(Scene*)
{
    g_writeError = ERROR_DISK_FULL;
}

void WriteRefused(Scene*)
{
    g_writeError = ERROR_ACCESS_DENIED;
}

void NullPathName(Scene* s)
{
    // This is the second attachment, so first.txt comes before it and must not remain as a copy.
    // With no path to show, the box and the diagnostic fall back to the file name b.txt.
    s->fields.files.push_back({kNullText, "b.txt"});
    s->named = "b.txt";
}

void MissingSource(Scene* s)
{
    s->named = s->room.sources + "\\missing.doc";
    s->fields.files.push_back({s->named, "m.doc"});
}

void UnreadableSource(Scene* s)
{
    s->named = MakeSource(s->room, "locked.doc", "locked");
    // A share mode of 0 makes any further open fail with a sharing violation, the 32 in the
    // expected line. The file exists and only its reading is refused, yet the caller gets the same
    // code as for a source that is missing.
    g_lockedSource = CreateFileA(s->named.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    s->fields.files.push_back({s->named, "locked.doc"});
}

void StagingFolderIsAFile(Scene* s)
{
    // A file already has the folder's name, so the folder cannot be made. CreateDirectoryA itself
    // reports "already exists" for a file and a folder alike; the expected 267 (ERROR_DIRECTORY)
    // shows that the sender must tell the two apart.
    WriteWholeFile(s->room.staging, "not a folder");
    s->named = s->fields.files[0].first;
}

void CopyDiskFull(Scene* s)
{
    // The replaced CopyFileA refuses the first copy it is asked for, so the box must name the
    // first attachment.
    s->named = s->fields.files[0].first;
}

void CorvenuMissing(Scene* s)
{
    // The setup record stays, so the program path is still found and the send goes on until the
    // process is to be started. This has a test of its own and no row in kCases, because there the
    // staged copies stay and the caller is paused.
    DeleteFileA((s->room.corvenu + "\\corvenu.exe").c_str());
}

// The rows follow the course of a send: setup record, temporary directory, hand-off file,
// attachments. The same platform error can give different codes: 112 while writing the hand-off
// file is MAPI_E_DISK_FULL, but 112 while copying an attachment is
// MAPI_E_ATTACHMENT_WRITE_FAILURE.
const FailureCase kCases[] = {
    {"setup record missing", NoSetupRecord, nullptr, nullptr, nullptr, MAPI_E_FAILURE, "Vantrel Registry Setup False", true,
     "ostrimo: RegOpenKeyExA SOFTWARE\\NUVELT\\CORVENU\\Setup: error 2"},
    {"no InstallFolder value", NoInstallFolderValue, nullptr, nullptr, nullptr, MAPI_E_FAILURE,
     "Vantrel Registry InstallFolder False", true,
     "ostrimo: RegQueryValueExA SOFTWARE\\NUVELT\\CORVENU\\Setup\\InstallFolder: error 2"},
    {"no memory for the folder text", FirstAllocationFails, nullptr, nullptr, nullptr, MAPI_E_FAILURE,
     "Vantrel Registry InstallFolder Get False", true,
     "ostrimo: AllocBytes SOFTWARE\\NUVELT\\CORVENU\\Setup\\InstallFolder: error 8"},
    {"temporary directory unobtainable", Nothing, "KERNEL32.dll", "GetTempPathW",
     reinterpret_cast<void*>(FailingGetTempPathW), MAPI_E_FAILURE, "ostrimo TempPath Get False", true,
     "ostrimo: GetTempPathW: error 203"},
    {"hand-off file cannot be named", TempDirMissing, nullptr, nullptr, nullptr, MAPI_E_FAILURE,
     "ostrimo HandOffFile Create False", true, "ostrimo: GetTempFileNameA {temp}missing\\: error *"},
    {"hand-off file cannot be opened", Nothing, "KERNEL32.dll", "CreateFileA", reinterpret_cast<void*>(RefusingCreateFileA),
     MAPI_E_FAILURE, "ostrimo HandOffFile Create False", true, "ostrimo: CreateFileA {temp}vtr*.tmp: error 5"},
    {"hand-off file written short", ShortWrite, "KERNEL32.dll", "WriteFile", reinterpret_cast<void*>(ShortWriteFile),
     MAPI_E_DISK_FULL, "ostrimo HandOffFile Write False", true, "ostrimo: WriteFile {temp}vtr*.tmp: error 39"},
    {"hand-off write refused, disk full", WriteRefusedDiskFull, "KERNEL32.dll", "WriteFile",
     reinterpret_cast<void*>(ShortWriteFile), MAPI_E_DISK_FULL, "ostrimo HandOffFile Write False", true,
     "ostrimo: WriteFile {temp}vtr*.tmp: error 112"},
    {"hand-off write refused", WriteRefused, "KERNEL32.dll", "WriteFile", reinterpret_cast<void*>(ShortWriteFile),
     MAPI_E_FAILURE, "ostrimo HandOffFile Write False", true, "ostrimo: WriteFile {temp}vtr*.tmp: error 5"},
    {"null lpszPathName", NullPathName, nullptr, nullptr, nullptr, MAPI_E_ATTACHMENT_NOT_FOUND,
     "ostrimo Attachment Not Found: ", false, "ostrimo: StageFiles {named}: error 2"},
    {"missing source", MissingSource, nullptr, nullptr, nullptr, MAPI_E_ATTACHMENT_NOT_FOUND,
     "ostrimo Attachment Not Found: ", false, "ostrimo: CreateFileA {named}: error 2"},
    {"unreadable source", UnreadableSource, nullptr, nullptr, nullptr, MAPI_E_ATTACHMENT_NOT_FOUND,
     "ostrimo Attachment Not Found: ", false, "ostrimo: CreateFileA {named}: error 32"},
    {"staging folder is a file", StagingFolderIsAFile, nullptr, nullptr, nullptr, MAPI_E_ATTACHMENT_WRITE_FAILURE,
     "ostrimo Attachment Copy False: ", false, "ostrimo: CreateDirectoryA {staging}: error 267"},
    {"copy fails, disk full", CopyDiskFull, "KERNEL32.dll", "CopyFileA", reinterpret_cast<void*>(DiskFullCopyFileA),
     MAPI_E_ATTACHMENT_WRITE_FAILURE, "ostrimo Attachment Copy False: ", false, "ostrimo: CopyFileA {named}: error 112"},
};

ULONG SendBuilt(const MessageFields& fields, void (*tamper)(MapiMessage*) = nullptr)
{
    OwnedMessage outgoing;
    BuildMessage(fields, &outgoing);
    if (tamper != nullptr)
        tamper(&outgoing.message);
    return OstrimoSendMail()(0, 0, &outgoing.message, 0, 0);
}

// A message that needs everything: a hand-off file and two attachments.
Scene FullScene(const std::string& name)
{
    Scene s;
    s.room = PrepareMailRoom(name);
    // Recipient, subject and body make a hand-off file necessary and give it enough pieces for the
    // third write to be reached.
    s.fields.subject = "Status";
    s.fields.recips = {{MAPI_TO, "Bea"}};
    s.fields.body = "body";
    s.fields.files = {{MakeSource(s.room, "first.txt", "first"), "first.txt"}};
    return s;
}

} // namespace

TEST(SendFailures, EachStopsBeforeCorvenuWithItsCodeOneMessageAndNothingLeft)
{
    for (const auto& c : kCases) {
        Scene scene = FullScene("fail\\case");
        // The count runs over the whole process, so without this the third write of a later row
        // would no longer be number 3.
        g_writes = 0;
        ULONG result;
        std::vector<std::string> stagingBefore;
        {
            // The watch has to come before arrange, because its constructor clears the allocation
            // limit that FirstAllocationFails sets. At the end of this block the limit is lifted
            // and the imports are restored, before the results are looked at.
            OstrimoHeapWatch heap;
            c.arrange(&scene);
            // Taken after arrange and before the send, so what arrange put there is not mistaken
            // for a leftover of the call.
            stagingBefore = ListDir(scene.room.staging);
            std::unique_ptr<ImportPatch> patch;
            if (c.importName != nullptr)
                patch.reset(new ImportPatch(c.importDll, c.importName, c.replacement));
            // Drops boxes and lines that came before the send, so that the counts below belong to
            // this call alone.
            TakeBoxes();
            TakeDebugLines();
            result = SendBuilt(scene.fields);
            // Read while the imports are still replaced, as blocks freed after the watch has ended
            // would not be counted.
            EXPECT_EQ(heap.LiveBlocks(), 0u) << c.what << ": heap blocks left";
        }
        const std::vector<std::string> lines = TakeDebugLines();
        const std::string expected = ExpectedLine(c.diagnostic, scene);
        // The number of lines is tested first, since lines[0] may only be read if there is one. A
        // second line fails the row as well.
        EXPECT_TRUE(lines.size() == 1 && MatchesLine(lines[0], expected))
            << c.what << ": expected the one line " << expected << ", got " << testing::PrintToString(lines);
        // Closed before the ASSERT below, which leaves the test at once and would keep the source
        // locked.
        if (g_lockedSource != INVALID_HANDLE_VALUE) {
            CloseHandle(g_lockedSource);
            g_lockedSource = INVALID_HANDLE_VALUE;
        }
        EXPECT_EQ(result, c.code) << c.what << ": expected " << c.code << ", got " << result;
        std::vector<BoxSeen> boxes = TakeBoxes();
        // An ASSERT and not an EXPECT, because the lines below read boxes[0].
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, std::string(c.text) + scene.named) << c.what;
        EXPECT_EQ(boxes[0].caption, "") << c.what;
        EXPECT_EQ(boxes[0].owner, nullptr) << c.what;
        EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"}) << c.what;
        EXPECT_TRUE(TakeCorvenuRuns(scene.room.corvenu).empty()) << c.what << ": Corvenu was started";
        if (c.tempUntouched) {
            EXPECT_TRUE(ListDir(scene.room.temp).empty()) << c.what << ": " << testing::PrintToString(ListDir(scene.room.temp));
        }
        // Checked for all rows, as those that reach the attachments had already written a hand-off
        // file.
        EXPECT_TRUE(NamesStartingWith(scene.room.temp, "vtr").empty()) << c.what << ": a hand-off file is left";
        EXPECT_EQ(ListDir(scene.room.staging), stagingBefore) << c.what << ": a copy of this call is left";
    }
}

TEST(SendFailures, CopiesAlreadyMadeByTheCallAreRemovedOnlyThose)
{
    Scene s = FullScene("fail\\undo");
    // Another send's copies, one of which shares the failing attachment's name.
    CreateDirectoryA(s.room.staging.c_str(), nullptr);
    WriteWholeFile(s.room.staging + "\\other.txt", "another send");
    // The failing attachment asks for this very name. An undo that deleted by the wished name, not
    // by what the call itself had copied, would take this file away.
    WriteWholeFile(s.room.staging + "\\m.doc", "another send");
    s.fields.files.push_back({MakeSource(s.room, "second.txt", "second"), "second.txt"});
    std::string missing = s.room.sources + "\\missing.doc";
    // Third in the list, so first.txt and second.txt have been dealt with when the failure comes,
    // and both must be gone afterwards.
    s.fields.files.push_back({missing, "m.doc"});
    TakeBoxes();
    EXPECT_EQ(SendBuilt(s.fields), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND));
    std::vector<BoxSeen> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ostrimo Attachment Not Found: " + missing);
    EXPECT_EQ(ListDir(s.room.staging), (std::vector<std::string>{"m.doc", "other.txt"}));
    // The listing alone would not show that the file had been overwritten, so the content is
    // compared too.
    EXPECT_EQ(ReadWholeFile(s.room.staging + "\\m.doc"), "another send");
}

// A caller's path that holds CR and LF cannot make its diagnostic line read as two: the line stays
// one, with "?" for each control byte, and its forged part never stands as a line of its own.
TEST(SendFailures, APathHoldingALineBreakLeavesOneDiagnosticLine)
{
    Scene s = FullScene("fail\\forged");
    const std::string forged = s.room.sources + "\\gone.txt\r\nostrimo: CopyFileA C:\\x: error 5\n";
    s.fields.files = {{forged, "gone.txt"}};
    TakeBoxes();
    TakeDebugLines();
    EXPECT_EQ(SendBuilt(s.fields), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND));
    const std::vector<std::string> lines = TakeDebugLines();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    const std::string shown = s.room.sources + "\\gone.txt??ostrimo: CopyFileA C:\\x: error 5?";
    EXPECT_EQ(lines[0].rfind("ostrimo: CreateFileA " + shown + ": error ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find_first_of("\r\n"), std::string::npos) << testing::PrintToString(lines[0]);
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_TRUE(TakeCorvenuRuns(s.room.corvenu).empty());
}

TEST(SendFailures, ANullFileArrayWithACountIsNotFound)
{
    Scene s = FullScene("fail\\nofiles");
    TakeBoxes();
    // The count stays at 1 while the array is gone. No path can be named, so the box text ends
    // after the colon and its blank.
    ULONG result = SendBuilt(s.fields, [](MapiMessage* m) { m->lpFiles = nullptr; });
    EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND));
    std::vector<BoxSeen> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ostrimo Attachment Not Found: ");
    EXPECT_TRUE(NamesStartingWith(s.room.temp, "vtr").empty());
    EXPECT_TRUE(TakeCorvenuRuns(s.room.corvenu).empty());
}

TEST(SendFailures, MessagesWithNothingBehindTheirPointersAreRefusedSilently)
{
    Scene s = FullScene("fail\\null");
    TakeBoxes();
    TakeDebugLines();
    EXPECT_EQ(OstrimoSendMail()(0, 0, nullptr, 0, 0), static_cast<ULONG>(MAPI_E_FAILURE)) << "null lpMessage";
    ExpectDiagnostic("ostrimo: MAPISendMail lpMessage: error 87", "null lpMessage");
    // One recipient is counted but there is no record to read. Both refusals give error 87, and
    // the diagnostic names the member at fault.
    EXPECT_EQ(SendBuilt(s.fields, [](MapiMessage* m) { m->lpRecips = nullptr; }), static_cast<ULONG>(MAPI_E_FAILURE))
        << "a recipient count without records";
    ExpectDiagnostic("ostrimo: MAPISendMail lpRecips: error 87", "a recipient count without records");
    EXPECT_TRUE(TakeBoxes().empty());
    // Not even the staging folder exists, so the refusal comes before anything is written.
    EXPECT_TRUE(ListDir(s.room.temp).empty());
    EXPECT_TRUE(TakeCorvenuRuns(s.room.corvenu).empty());
}

TEST(SendFailures, NoFreeNameWhenNoNumberedCandidateFits)
{
    // A temporary directory so long that the first target has 256 bytes: "(0)" to "(9)" give 259,
    // and "(10)" would not fit.
    Scene s = FullScene("fail\\long");
    // Two levels of 100 characters each, since a single folder name could not be long enough. The
    // path ends in a backslash like the usual temporary directory.
    std::string temp = FreshDir("fail\\long\\" + std::string(100, 't') + "\\" + std::string(100, 'u')) + "\\";
    UseTempDir(temp);
    s.room.temp = temp;
    s.room.staging = temp + "\\ostrimotemp";
    // One byte goes to the separator, so staging path, backslash and name make 256 bytes together.
    // A 3-byte "(9)" gives 259, which fits MAX_PATH (260) with its final zero; the 4-byte "(10)"
    // gives 260 and leaves no room for it.
    const size_t nameLength = 256 - s.room.staging.size() - 1;
    ASSERT_GT(nameLength, 5u);
    const std::string base(nameLength - 4, 'n');
    ASSERT_TRUE(CreateDirectoryA(s.room.staging.c_str(), nullptr));
    std::vector<std::string> taken = {base + ".txt"};
    // With the plain name these are 11 files, which use up each candidate that fits, so the search
    // has to end with an error.
    for (int i = 0; i <= 9; ++i)
        taken.push_back(base + "(" + std::to_string(i) + ").txt");
    for (const std::string& name : taken)
        WriteWholeFile(s.room.staging + "\\" + name, "taken");
    s.fields.files = {{MakeSource(s.room, "src.txt", "mine"), base + ".txt"}};
    TakeBoxes();
    TakeDebugLines();
    EXPECT_EQ(SendBuilt(s.fields), static_cast<ULONG>(MAPI_E_ATTACHMENT_WRITE_FAILURE));
    // Error 80 is ERROR_FILE_EXISTS: the search ended because the names were taken, not because
    // the path was too long.
    ExpectDiagnostic("ostrimo: StageFiles " + s.fields.files[0].first + ": error 80", "no free name");
    std::vector<BoxSeen> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ostrimo Attachment Copy False: " + s.fields.files[0].first);
    EXPECT_EQ(ListDir(s.room.staging).size(), taken.size());
    for (const std::string& name : ListDir(s.room.staging))
        EXPECT_EQ(ReadWholeFile(s.room.staging + "\\" + name), "taken") << name;
    EXPECT_TRUE(TakeCorvenuRuns(s.room.corvenu).empty());
    EXPECT_TRUE(NamesStartingWith(temp, "vtr").empty());
}

TEST(SendFailures, EveryAllocationThatFailsGivesInsufficientMemoryAndLeavesNothing)
{
    // The folder text, the program path, the hand-off path, the array, the staging's record of first
    // names and of their numbers, two staged paths, the line.
    for (LONG failFrom = 2; failFrom <= 9; ++failFrom) {
        Scene s = FullScene("fail\\memory");
        s.fields.files.push_back({MakeSource(s.room, "second.txt", "second"), "second.txt"});
        ULONG result;
        LONG allocations;
        {
            OstrimoHeapWatch heap;
            FailOstrimoAllocationsFrom(failFrom);
            TakeBoxes();
            TakeDebugLines();
            result = SendBuilt(s.fields);
            allocations = heap.Allocations();
            EXPECT_EQ(heap.LiveBlocks(), 0u) << "failing from " << failFrom << ": heap blocks left";
        }
        EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_INSUFFICIENT_MEMORY)) << "failing from allocation " << failFrom;
        const std::vector<std::string> lines = TakeDebugLines();
        EXPECT_TRUE(lines.size() == 1 && MatchesLine(lines[0], "ostrimo: *: error 8"))
            << "failing from allocation " << failFrom << ": " << testing::PrintToString(lines);
        EXPECT_EQ(allocations, failFrom) << "nothing is taken after the failure";
        EXPECT_TRUE(TakeBoxes().empty()) << failFrom;
        EXPECT_TRUE(TakeCorvenuRuns(s.room.corvenu).empty()) << failFrom;
        EXPECT_TRUE(NamesStartingWith(s.room.temp, "vtr").empty()) << failFrom;
        EXPECT_TRUE(ListDir(s.room.staging).empty()) << failFrom;
    }
}

TEST(SendFailures, CorvenuThatCannotBeStartedIsReportedAfterwardsPausedAndCleanedUp)
{
    Scene s = FullScene("fail\\start");
    CorvenuMissing(&s);
    WatchDeletes(true);
    ULONG result;
    LONGLONG called = Now(), returned;
    {
        OstrimoHeapWatch heap;
        TakeBoxes();
        TakeDebugLines();
        result = SendBuilt(s.fields);
        returned = Now();
        EXPECT_EQ(heap.LiveBlocks(), 0u);
    }
    // Taken before the watching ends, because WatchDeletes empties the list. The import is
    // restored before the first ASSERT, which could otherwise leave it replaced for the next test.
    std::vector<DeleteSeen> deletes = TakeDeletes();
    WatchDeletes(false);
    EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_FAILURE));
    std::vector<BoxSeen> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Corvenu Execute False");
    // This box has a caption, unlike those of the failures that come before the start of Corvenu,
    // whose caption is empty.
    EXPECT_EQ(boxes[0].caption, "ostrimo");
    ExpectDiagnostic("ostrimo: CreateProcessA " + s.room.corvenu + "\\corvenu.exe: error 2", "a missing corvenu.exe");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
    // The pause applies although no process ran, so the caller comes back no sooner than one
    // second after the call.
    EXPECT_GE(SecondsBetween(called, returned), 1.0) << "the one-second pause";
    ASSERT_EQ(deletes.size(), 1u);
    // The one deletion must be the hand-off file: the path has to begin with the temporary
    // directory and "vtr".
    EXPECT_EQ(deletes[0].path.compare(0, s.room.temp.size() + 3, s.room.temp + "vtr"), 0) << deletes[0].path;
    EXPECT_TRUE(NamesStartingWith(s.room.temp, "vtr").empty());
    EXPECT_EQ(ListDir(s.room.staging), std::vector<std::string>{"first.txt"}) << "the staged copies stay";
}
