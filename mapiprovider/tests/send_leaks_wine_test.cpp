// A long run of sends in one process: whatever a send takes it gives back, so a program that sends
// all day does not grow. Wine 8's own WaitForInputIdle keeps one event handle per call; that handle
// is allowed for, and nothing else.
#include "send_fixture.h"

#include "rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void SendOne(const MailRoom& room, int n)
{
    MessageFields fields;
    fields.hasOriginator = true;
    fields.originatorName = "Ann";
    fields.recips = {{MAPI_TO, "Bea"}, {MAPI_CC, "Carl"}};
    fields.subject = "round";
    fields.body = "body";
    fields.files = {{MakeSource(room, "a.txt", "attachment " + std::to_string(n)), "a.txt"},
                  {MakeSource(room, "b.txt", "b"), "b.txt"}};
    OwnedMessage outgoing;
    BuildMessage(fields, &outgoing);
    EXPECT_EQ(OstrimoSendMail()(0, 0, &outgoing.message, 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS)) << "send " << n;
}

// The rig's watcher thread takes short-lived blocks of the process heap while it looks for boxes:
// the least of a few readings is the heap at rest.
size_t SettledHeapBytes()
{
    size_t least = ProcessHeapBytesInUse();
    for (int i = 0; i < 20; ++i) {
        Sleep(5);
        least = std::min(least, ProcessHeapBytesInUse());
    }
    return least;
}

} // namespace

TEST(SendLeaks, HandlesAndHeapDoNotGrow)
{
    const int kSends = 25;
    MailRoom room = PrepareMailRoom("longrun");
    // Warm up: the first sends load what the platform keeps for the process's life.
    for (int n = 0; n < 3; ++n)
        SendOne(room, n);
    TakeCorvenuRuns(room.corvenu);
    // Set up before the first reading: its own first steps take memory of the platform's.
    OstrimoHeapWatch ownBlocks;
    const size_t handlesBefore = CountOpenHandles();
    const size_t heapBefore = SettledHeapBytes();

    for (int n = 0; n < kSends; ++n)
        SendOne(room, n);

    const size_t handlesAfter = CountOpenHandles();
    const size_t heapAfter = SettledHeapBytes();
    EXPECT_EQ(ownBlocks.LiveBlocks(), 0u) << "blocks of ostrimo.dll's own not given back";
    EXPECT_EQ(TakeCorvenuRuns(room.corvenu).size(), static_cast<size_t>(kSends));
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(handlesAfter, handlesBefore + kSends)
        << "expected exactly one handle per send (Wine's WaitForInputIdle event), got " << handlesAfter - handlesBefore;
    EXPECT_LE(heapAfter, heapBefore) << "the process heap grew by " << heapAfter - heapBefore << " bytes";
    EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty());
}
