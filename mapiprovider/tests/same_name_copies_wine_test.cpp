// Sends on several threads at once that stage attachments of the same name: the fail-if-exists copy
// must give each its own name, and no copy may overwrite another.
#include "send_fixture.h"

#include "rig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

TEST(SameNameCopies, SameNameOnManyThreadsGivesDistinctUntouchedCopies)
{
    const int kSenders = 8;
    MailRoom room = PrepareMailRoom("concurrent");
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(go, nullptr);
    std::vector<ULONG> results(kSenders, 0xDEAD);
    std::vector<std::thread> senders;
    for (int i = 0; i < kSenders; ++i) {
        senders.emplace_back([&, i] {
            MessageFields fields;
            std::string subject = "sender " + std::to_string(i);
            fields.subject = subject.c_str();
            fields.files = {{MakeSource(room, "src" + std::to_string(i), "content of sender " + std::to_string(i)), "same.txt"}};
            OwnedMessage outgoing;
            BuildMessage(fields, &outgoing);
            WaitForSingleObject(go, INFINITE);
            results[i] = OstrimoSendMail()(0, 0, &outgoing.message, 0, 0);
        });
    }
    SetEvent(go);
    for (std::thread& t : senders)
        t.join();
    CloseHandle(go);

    for (int i = 0; i < kSenders; ++i)
        EXPECT_EQ(results[i], static_cast<ULONG>(SUCCESS_SUCCESS)) << "sender " << i;
    EXPECT_TRUE(TakeBoxes().empty());
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    ASSERT_EQ(runs.size(), static_cast<size_t>(kSenders));

    std::set<std::string> handOffs, staged;
    std::map<std::string, std::string> contentAtStart; // staged path -> bytes Corvenu found
    for (const CorvenuRun& run : runs) {
        ASSERT_EQ(run.handed.size(), 2u) << run.commandLine;
        handOffs.insert(run.handed[0].path);
        const std::string sender = run.handed[0].content.substr(run.handed[0].content.find("sender "));
        const std::string& copy = run.handed[1].path;
        EXPECT_TRUE(staged.insert(copy).second) << copy << " handed to two sends";
        EXPECT_TRUE(run.handed[1].existed) << copy;
        EXPECT_EQ(run.handed[1].content, "content of " + sender.substr(0, sender.find('\n'))) << copy;
        contentAtStart[copy] = run.handed[1].content;
    }
    EXPECT_EQ(handOffs.size(), static_cast<size_t>(kSenders)) << "each send has its own hand-off file";

    std::set<std::string> expectedNames = {"same.txt"};
    for (int i = 0; i < kSenders - 1; ++i)
        expectedNames.insert("same(" + std::to_string(i) + ").txt");
    std::vector<std::string> listed = ListDir(room.staging);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expectedNames);
    for (const auto& entry : contentAtStart)
        EXPECT_EQ(ReadWholeFile(entry.first), entry.second) << entry.first << " was overwritten";
    EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty());
}
