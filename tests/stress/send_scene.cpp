#include "send_scene.h"

#include "file_tree.h"
#include "rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The stand-in keeps the first MiB of what it is handed, and the size of the whole.
void ExpectHanded(const Handed& h, const std::string& expected)
{
    EXPECT_TRUE(h.existed) << h.path;
    EXPECT_EQ(h.size, expected.size()) << h.path;
    EXPECT_FALSE(h.content.empty() && !expected.empty()) << h.path;
    EXPECT_TRUE(h.content == expected.substr(0, h.content.size())) << h.path << ": " << Hex(h.content.substr(0, 200));
}

void CheckRun(const Scene& s, const CorvenuRun& run)
{
    size_t attachAt = 0;
    if (s.handOff) {
        ASSERT_FALSE(run.handed.empty()) << run.commandLine.substr(0, 300);
        EXPECT_EQ(run.handed[0].option, "file");
        ExpectHanded(run.handed[0], s.handOffBytes);
        attachAt = 1;
    } else {
        EXPECT_NE(run.commandLine.find(" /send:"), std::string::npos) << run.commandLine.substr(0, 300);
    }
    ASSERT_EQ(run.handed.size(), attachAt + s.staged.size()) << run.commandLine.substr(0, 300);
    for (size_t i = 0; i < s.staged.size(); ++i) {
        const Handed& h = run.handed[attachAt + i];
        EXPECT_EQ(h.option, "attach");
        EXPECT_EQ(h.path, s.room.staging + "\\" + s.staged[i].name) << Hex(h.path);
        ExpectHanded(h, s.staged[i].content);
    }
}

} // namespace

void RunScene(Scene* scene)
{
    const Scene& s = *scene;
    LPMAPISENDMAIL send = OstrimoSendMail();
    ASSERT_NE(send, nullptr) << "ostrimo.dll or its MAPISendMail cannot be loaded";
    TakeBoxes();
    TakeCorvenuRuns(s.room.corvenu);
    // The stand-in's log is taken, and so removed, before the second look: only ostrimo's writes remain.
    // Nothing of Wine's needs leaving out: it keeps its registry outside drive C:, and writes nothing
    // under C:\windows during a send (seen in every case so far).
    FileTree before = SnapshotTree("C:\\", {s.room.temp});
    ULONG result = send(0x5E55, 0, s.message, 0, 0);
    std::vector<BoxSeen> boxes = TakeBoxes();
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(s.room.corvenu);
    FileTree after = SnapshotTree("C:\\", {s.room.temp});

    EXPECT_EQ(result, s.code) << "expected " << s.code << ", got " << result;
    EXPECT_EQ(TreeChanges(before, after), std::vector<std::string>()) << "written outside the temporary directory";
    // In the temporary directory: no hand-off file, and exactly this call's copies.
    std::vector<std::string> left = ListDir(s.room.temp);
    EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"ostrimotemp"}) << testing::PrintToString(left);
    std::vector<std::string> expectedNames;
    for (const Staged& st : s.staged)
        expectedNames.push_back(st.name);
    std::sort(expectedNames.begin(), expectedNames.end());
    std::vector<std::string> staged = ListDir(s.room.staging);
    if (!s.copiesMayStay) {
        EXPECT_EQ(staged, expectedNames);
    } else if (!staged.empty()) {
        EXPECT_EQ(staged.size(), s.message->nFileCount) << "some of the copies stay, not all";
    }

    ASSERT_EQ(boxes.size(), s.boxPrefixes.size()) << (boxes.empty() ? "" : boxes[0].text.substr(0, 200));
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].text.compare(0, s.boxPrefixes[i].size(), s.boxPrefixes[i]), 0) << boxes[i].text;

    ASSERT_EQ(runs.size(), s.started ? 1u : 0u);
    if (s.started)
        CheckRun(s, runs[0]);
}

void RunSceneCase(const SceneCase& c, const std::string& roomName, Scene* scene)
{
    scene->room = PrepareMailRoom(roomName);
    c.arrange(scene);
    RunScene(scene);
}
