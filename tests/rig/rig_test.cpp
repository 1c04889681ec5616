#include "rig.h"

#include <gtest/gtest.h>

TEST(Rig, ReadsAndClosesAMessageBox)
{
    TakeBoxes();
    int answer = MessageBoxA(nullptr, "text of the box", "caption", MB_OK);
    EXPECT_EQ(answer, IDOK);
    std::vector<BoxSeen> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "text of the box");
    EXPECT_EQ(boxes[0].caption, "caption");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(boxes[0].processId, GetCurrentProcessId());
}

TEST(Rig, StandInRecordsItsCommandLineAndTheFilesItIsHanded)
{
    std::string folder = FreshDir("standin");
    InstallCorvenu(folder);
    WriteWholeFile(folder + "\\handed.txt", std::string("a\0b", 3));
    SetCorvenuBehaviour(folder, 0, 7);
    std::string line = folder + "\\corvenu.exe /file:\"" + folder + "\\handed.txt\" /attach:\"C:\\none\"";
    RunResult run = RunCommandLine(line);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 7u);
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(folder);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine, line);
    ASSERT_EQ(runs[0].handed.size(), 2u);
    EXPECT_EQ(runs[0].handed[0].option, "file");
    EXPECT_TRUE(runs[0].handed[0].existed);
    EXPECT_EQ(runs[0].handed[0].content, std::string("a\0b", 3));
    EXPECT_EQ(runs[0].handed[1].path, "C:\\none");
    EXPECT_FALSE(runs[0].handed[1].existed);
    EXPECT_TRUE(TakeCorvenuRuns(folder).empty());
}

TEST(Rig, RegistryValuesComeBackWithTypeAndExactBytes)
{
    WriteValue(HKEY_CURRENT_USER, "Software\\RigTest", "v", REG_BINARY, std::string("\x02\0\0\0", 4));
    RegValue v = ReadValue(HKEY_CURRENT_USER, "Software\\RigTest", "v");
    EXPECT_TRUE(v.exists);
    EXPECT_EQ(v.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(v.data, std::string("\x02\0\0\0", 4));
    DeleteTree(HKEY_CURRENT_USER, "Software\\RigTest");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\RigTest"));
}

TEST(Rig, CountsHandlesItOpens)
{
    size_t before = CountOpenHandles();
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(CountOpenHandles(), before + 1);
    CloseHandle(event);
    EXPECT_EQ(CountOpenHandles(), before);
}

TEST(Rig, NamesAHandlesObjectAndCountsTheHandlesOfOne)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\RigTest\\Named", 0, nullptr, 0, KEY_READ, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(CountHandlesNaming("\\rigtest\\named"), 1u);
    EXPECT_NE(HandleKind(reinterpret_cast<HANDLE>(key)).find("Key "), std::string::npos)
        << HandleKind(reinterpret_cast<HANDLE>(key));
    RegCloseKey(key);
    EXPECT_EQ(CountHandlesNaming("\\RigTest\\Named"), 0u);
    DeleteTree(HKEY_CURRENT_USER, "Software\\RigTest");
}

TEST(Rig, ReadsDiagnosticLinesFromTheDebugChannelInOrderAndOnce)
{
    TakeDebugLines();
    OutputDebugStringA("first line");
    OutputDebugStringA("second line");
    EXPECT_EQ(TakeDebugLines(), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_TRUE(TakeDebugLines().empty());
}
