// Many senders at once, in this process and in others, whose attachments all bear one name: every
// copy is its own file, none overwritten and none lost, every Corvenu run finds its own message and
// its own copies, no hand-off file is left, and every caller comes back.
#include "stress_support.h"

#include "rig.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

const char kSharedName[] = "report.doc";
// Each send takes a second and a little more; a caller not back after this has hung.
const DWORD kReleaseTimeoutMs = 180000;

// One sender: its two sources, of bytes no other sender has, and what its sends gave.
struct Sender {
    std::string tag; // the subject of its send i is "tag i"
    std::string sourceA, sourceB;
    std::string bytesA, bytesB;
    std::vector<ULONG> results;
};

std::shared_ptr<Sender> MakeSender(const MailRoom& room, const std::string& tag)
{
    auto s = std::make_shared<Sender>();
    s->tag = tag;
    // Sizes differ too, so that a copy cut short or mixed up cannot pass for another.
    s->bytesA = "first attachment of " + tag + std::string(tag.size() * 37, 'a');
    s->bytesB = "second attachment of " + tag + std::string(tag.size() * 41, 'b');
    s->sourceA = MakeSource(room, tag + "-a.bin", s->bytesA);
    s->sourceB = MakeSource(room, tag + "-b.bin", s->bytesB);
    return s;
}

// Sends of the same two attachments under the shared name, one after the other.
void SendFromThisProcess(Sender* s, int sends)
{
    for (int i = 0; i < sends; ++i) {
        OwnedMessage m;
        m.message.lpszSubject = m.Text(s->tag + " " + std::to_string(i));
        m.AddFile(s->sourceA.c_str(), kSharedName);
        m.AddFile(s->sourceB.c_str(), kSharedName);
        s->results.push_back(OstrimoSendMail()(0, 0, m.Done(), 0, 0));
    }
}

// report.doc, report(0).doc, report(1).doc, ...: the names count copies in the staging folder.
std::set<std::string> SharedNames(size_t count)
{
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.insert(i == 0 ? std::string(kSharedName) : "report(" + std::to_string(i - 1) + ").doc");
    return names;
}

// What every test checks afterwards, for senders that each made `sends` sends of two attachments.
void CheckEveryCopyKept(const MailRoom& room, const std::vector<std::shared_ptr<Sender>>& senders, int sends)
{
    const size_t attachments = senders.size() * sends * 2;
    EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty()) << testing::PrintToString(NamesStartingWith(room.temp, "vtr"));

    // The staging folder: one file per attachment sent, each the bytes of one source, and each
    // source's bytes exactly as often as it was sent.
    std::vector<std::string> staged = ListDir(room.staging);
    EXPECT_EQ(staged.size(), attachments);
    EXPECT_EQ(std::set<std::string>(staged.begin(), staged.end()), SharedNames(attachments));
    std::map<std::string, int> copiesOf;
    for (const std::string& name : staged)
        ++copiesOf[ReadWholeFile(room.staging + "\\" + name)];
    for (const auto& s : senders) {
        EXPECT_EQ(copiesOf[s->bytesA], sends) << s->tag << " first attachment";
        EXPECT_EQ(copiesOf[s->bytesB], sends) << s->tag << " second attachment";
        copiesOf.erase(s->bytesA);
        copiesOf.erase(s->bytesB);
    }
    EXPECT_TRUE(copiesOf.empty()) << copiesOf.size() << " copies hold bytes no source has";

    // Every Corvenu run: its own message, its own two copies present at its start, in order.
    std::map<std::string, const Sender*> bySubject;
    for (const auto& s : senders) {
        for (int i = 0; i < sends; ++i)
            bySubject["Subject: " + s->tag + " " + std::to_string(i) + "\n"] = s.get();
    }
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    EXPECT_EQ(runs.size(), senders.size() * sends);
    std::set<std::string> subjectsSeen, pathsHanded;
    for (const CorvenuRun& run : runs) {
        ASSERT_EQ(run.handed.size(), 3u) << run.commandLine;
        const std::string& subject = run.handed[0].content;
        auto sender = bySubject.find(subject);
        ASSERT_NE(sender, bySubject.end()) << "a hand-off file of no send: " << Hex(subject);
        EXPECT_TRUE(subjectsSeen.insert(subject).second) << "handed twice: " << subject;
        EXPECT_EQ(run.handed[1].content, sender->second->bytesA) << run.handed[1].path;
        EXPECT_EQ(run.handed[2].content, sender->second->bytesB) << run.handed[2].path;
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_TRUE(run.handed[i].existed) << run.handed[i].path;
            EXPECT_EQ(run.handed[i].path.compare(0, room.staging.size() + 1, room.staging + "\\"), 0) << run.handed[i].path;
            EXPECT_TRUE(pathsHanded.insert(run.handed[i].path).second) << "one copy handed twice: " << run.handed[i].path;
        }
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

} // namespace

TEST(CrowdOfSenders, SixteenThreadsStagingOneNameKeepEveryCopy)
{
    ASSERT_NE(OstrimoSendMail(), nullptr);
    MailRoom room = PrepareMailRoom("stress\\threads");
    const int kThreads = 16, kSends = 4;
    std::vector<std::shared_ptr<Sender>> senders;
    std::vector<std::function<void()>> tasks;
    for (int t = 0; t < kThreads; ++t) {
        senders.push_back(MakeSender(room, "thread" + std::to_string(t)));
        std::shared_ptr<Sender> s = senders.back();
        tasks.push_back([s, kSends]() { SendFromThisProcess(s.get(), kSends); });
    }
    TakeBoxes();
    std::vector<size_t> stuck = RunAllAtOnce(tasks, kReleaseTimeoutMs);
    ASSERT_TRUE(stuck.empty()) << stuck.size() << " callers not released, the first: " << senders[stuck[0]]->tag;

    for (const auto& s : senders)
        EXPECT_EQ(s->results, std::vector<ULONG>(kSends, SUCCESS_SUCCESS)) << s->tag;
    CheckEveryCopyKept(room, senders, kSends);
}

TEST(CrowdOfSenders, FourProcessesAndEightThreadsStagingOneNameKeepEveryCopy)
{
    ASSERT_NE(OstrimoSendMail(), nullptr);
    MailRoom room = PrepareMailRoom("stress\\processes");
    const int kProcesses = 4, kThreads = 8, kSends = 4;
    std::vector<std::shared_ptr<Sender>> senders;
    std::vector<std::function<void()>> tasks;
    // The other programs report through their exit codes: 0 when every send gave 0.
    auto exitCodes = std::make_shared<std::vector<RunResult>>(kProcesses, RunResult{false, STILL_ACTIVE});
    for (int p = 0; p < kProcesses; ++p) {
        senders.push_back(MakeSender(room, "process" + std::to_string(p)));
        const Sender& s = *senders.back();
        std::string line = "\"" + BinDir() + "\\stress_sender.exe\" " + s.tag + " " + std::to_string(kSends) + " " +
                           kSharedName + " " + s.sourceA + " " + s.sourceB;
        tasks.push_back([exitCodes, p, line]() { (*exitCodes)[p] = RunCommandLine(line, nullptr, kReleaseTimeoutMs); });
    }
    for (int t = 0; t < kThreads; ++t) {
        senders.push_back(MakeSender(room, "thread" + std::to_string(t)));
        std::shared_ptr<Sender> s = senders.back();
        tasks.push_back([s, kSends]() { SendFromThisProcess(s.get(), kSends); });
    }
    TakeBoxes();
    std::vector<size_t> stuck = RunAllAtOnce(tasks, kReleaseTimeoutMs + 10000);
    ASSERT_TRUE(stuck.empty()) << stuck.size() << " callers not released, the first: " << senders[stuck[0]]->tag;

    for (int p = 0; p < kProcesses; ++p) {
        EXPECT_TRUE((*exitCodes)[p].started) << senders[p]->tag;
        EXPECT_EQ((*exitCodes)[p].exitCode, 0u) << senders[p]->tag << ": the first result that was not 0, or "
                                                << STILL_ACTIVE << " when it hung";
    }
    for (size_t i = kProcesses; i < senders.size(); ++i)
        EXPECT_EQ(senders[i]->results, std::vector<ULONG>(kSends, SUCCESS_SUCCESS)) << senders[i]->tag;
    CheckEveryCopyKept(room, senders, kSends);
}
