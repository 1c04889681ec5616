// ostrimo.dll as the Simple MAPI dispatcher sees it: its export table, its version block, its entry
// point, the six entry points that only say they are not implemented, and the argument checks of
// the others. Every export is called
// through a pointer with the argument bytes measured, as a caller built against another compiler
// would call it.
#include "call_measuring_stack.h"
#include "pe_image.h"
#include "send_fixture.h"

#include "rig.h"
#include "unimplemented_entry_points.h"
#include "version_block.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The library's own version as CMake has it, four parts.
const DWORD kVersion[] = {OSTRIMO_VERSION_PARTS};
static_assert(sizeof kVersion / sizeof kVersion[0] == 4, "a version block holds four parts");

// Behind every pointer argument: a block that must come back untouched.
const size_t kSentinelBytes = 64;

uintptr_t AddressOf(const std::vector<unsigned char>& sentinel)
{
    return reinterpret_cast<uintptr_t>(sentinel.data());
}

bool SentinelUntouched(const std::vector<unsigned char>& sentinel)
{
    for (unsigned char b : sentinel) {
        if (b != 0xA5)
            return false;
    }
    return true;
}

HWND MakeWindow()
{
    return CreateWindowExA(0, "STATIC", "caller's window", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

BOOL CALLBACK CollectResourceType(HMODULE, LPSTR type, LONG_PTR param)
{
    reinterpret_cast<std::vector<ULONG_PTR>*>(param)->push_back(reinterpret_cast<ULONG_PTR>(type));
    return TRUE;
}

} // namespace

// The twelve Simple MAPI names keep ordinals 1 to 12; MAPISendMailW, which only the dispatchers look
// for, comes thirteenth.
TEST(EntryPoints, ExportTableHoldsTheTwelveNamesInOrderAndMAPISendMailWThirteenth)
{
    ASSERT_NE(Ostrimo(), nullptr) << "LoadLibraryA(bin\\ostrimo.dll) failed with " << GetLastError();
    ExportTable table = ReadExports(Ostrimo());
    ASSERT_TRUE(table.present);
    EXPECT_EQ(table.moduleName, "ostrimo.dll");
    EXPECT_EQ(table.ordinalBase, 1u);
    EXPECT_EQ(table.functionCount, 13u) << "nothing is exported by ordinal alone";
    const char* expected[] = {"MAPIAddress", "MAPIDeleteMail", "MAPIDetails", "MAPIFindNext",
                              "MAPIFreeBuffer", "MAPILogoff", "MAPILogon", "MAPIReadMail",
                              "MAPIResolveName", "MAPISaveMail", "MAPISendDocuments", "MAPISendMail",
                              "MAPISendMailW"};
    ASSERT_EQ(table.named.size(), 13u);
    for (DWORD i = 0; i < 13; ++i) {
        EXPECT_EQ(table.named[i].name, expected[i]) << "name " << i;
        EXPECT_EQ(table.named[i].ordinal, i + 1) << expected[i];
        EXPECT_FALSE(table.named[i].forwarded) << expected[i];
        FARPROC byName = GetProcAddress(Ostrimo(), expected[i]);
        EXPECT_NE(byName, nullptr) << expected[i];
        EXPECT_EQ(GetProcAddress(Ostrimo(), MAKEINTRESOURCEA(i + 1)), byName) << "ordinal " << i + 1;
    }
}

TEST(EntryPoints, VersionBlockIsTheLibrarys)
{
    ExpectVersionBlock(BinDir() + "\\ostrimo.dll", {{kVersion[0], kVersion[1], kVersion[2], kVersion[3]},
                                                     VFT_DLL,
                                                     {{"CompanyName", "The Vantrel developers"},
                                                      {"FileDescription", "ostrimo"},
                                                      {"InternalName", "ostrimo"},
                                                      {"LegalCopyright", "Copyright (C) 2026 The Vantrel developers"},
                                                      {"OriginalFilename", "ostrimo.dll"},
                                                      {"PrivateBuild", ""},
                                                      {"ProductName", "ostrimo"},
                                                      {"SpecialBuild", ""}}});
}

TEST(EntryPoints, TheVersionBlockIsTheOnlyResource)
{
    std::vector<ULONG_PTR> types;
    EnumResourceTypesA(Ostrimo(), CollectResourceType, reinterpret_cast<LONG_PTR>(&types));
    EXPECT_EQ(types, std::vector<ULONG_PTR>{reinterpret_cast<ULONG_PTR>(RT_VERSION)});
}

TEST(EntryPoints, EntryPointAnswersTrueForEveryReason)
{
    void* entry = EntryPoint(Ostrimo());
    const struct {
        const char* what;
        DWORD reason;
    } cases[] = {
        {"thread detach without an attach", DLL_THREAD_DETACH},
        {"thread attach", DLL_THREAD_ATTACH},
        {"thread detach", DLL_THREAD_DETACH},
        {"process attach", DLL_PROCESS_ATTACH},
        {"process detach", DLL_PROCESS_DETACH},
    };
    for (const auto& c : cases) {
        uintptr_t args[] = {reinterpret_cast<uintptr_t>(Ostrimo()), c.reason, 0};
        uint32_t removed = 0;
        uint32_t result = CallMeasuringStack(entry, args, 3, &removed);
        EXPECT_EQ(result, 1u) << c.what << ": expected TRUE, got " << result;
        EXPECT_EQ(removed, ArgumentBytesRemoved(3)) << c.what;
    }
    // And as the loader drives it: threads starting and ending, a second load and an unload.
    std::thread([] {}).join();
    HMODULE again = LoadLibraryA((BinDir() + "\\ostrimo.dll").c_str());
    EXPECT_EQ(again, Ostrimo());
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST(EntryPoints, UnimplementedOnesShowTheirTextAndFailTouchingNothing)
{
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    const uintptr_t w = reinterpret_cast<uintptr_t>(window);
    TakeBoxes();
    for (const auto& u : kUnimplementedEntryPoints) {
        FARPROC function = OstrimoExport(u.name);
        ASSERT_NE(function, nullptr) << u.name;
        // A window in every ulUIParam: none may make it the owner.
        std::vector<unsigned char> sentinel(kSentinelBytes, 0xA5);
        std::vector<uintptr_t> args = ArgumentsFor(u.kinds, {AddressOf(sentinel), w, 0x5EED0000u});
        uint32_t removed = 0;
        TakeDebugLines();
        uint32_t result = CallMeasuringStack(reinterpret_cast<const void*>(function), args.data(),
                                             static_cast<uint32_t>(args.size()), &removed);
        EXPECT_EQ(result, u.result) << u.name << ": expected " << u.result << ", got " << result;
        ExpectDiagnostic("ostrimo: " + std::string(u.name) + ": error 120", u.name);
        EXPECT_EQ(removed, ArgumentBytesRemoved(static_cast<uint32_t>(args.size())))
            << u.name << ": argument bytes removed";
        EXPECT_TRUE(SentinelUntouched(sentinel)) << u.name << " wrote through a pointer argument";
        std::vector<BoxSeen> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << u.name;
        EXPECT_EQ(boxes[0].text, u.text) << u.name;
        EXPECT_EQ(boxes[0].caption, "") << u.name;
        EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"}) << u.name;
        EXPECT_EQ(boxes[0].owner, nullptr) << u.name;
        EXPECT_EQ(boxes[0].processId, GetCurrentProcessId()) << u.name;
    }
    DestroyWindow(window);
}

// The implemented ones given nothing to work on: no box, the documented refusal, and their own
// argument bytes removed. MAPISendDocuments with no paths opens a message, so it is not here.
TEST(EntryPoints, NullArgumentsAreRefusedSilently)
{
    const struct {
        const char* name;
        uint32_t count;
        uint32_t result;
        const char* diagnostic; // "" for none
    } cases[] = {
        {"MAPIFreeBuffer", 1, SUCCESS_SUCCESS, ""},
        {"MAPILogoff", 4, 19, "ostrimo: MAPILogoff lhSession: error 6"}, // MAPI_E_INVALID_SESSION: 0 is never a session
        {"MAPILogon", 6, MAPI_E_FAILURE, "ostrimo: MAPILogon lplhSession: error 87"},
        {"MAPIResolveName", 6, MAPI_E_FAILURE, "ostrimo: MAPIResolveName lpszName: error 87"},
    };
    TakeBoxes();
    for (const auto& c : cases) {
        TakeDebugLines();
        std::vector<uintptr_t> zeros(c.count, 0);
        uint32_t removed = 0;
        uint32_t result = CallMeasuringStack(reinterpret_cast<const void*>(OstrimoExport(c.name)),
                                             zeros.data(), c.count, &removed);
        EXPECT_EQ(result, c.result) << c.name << " with null arguments: expected " << c.result << ", got " << result;
        EXPECT_EQ(removed, ArgumentBytesRemoved(c.count)) << c.name;
        EXPECT_TRUE(TakeBoxes().empty()) << c.name;
        ExpectDiagnostic(c.diagnostic, c.name);
    }
    // MAPISendDocuments refuses paths without a delimiter before anything is shown or started.
    char paths[] = "C:\\nothing.txt";
    uintptr_t args[] = {0, 0, reinterpret_cast<uintptr_t>(paths), 0, 0};
    uint32_t removed = 0;
    uint32_t result = CallMeasuringStack(reinterpret_cast<const void*>(OstrimoExport("MAPISendDocuments")), args, 5,
                                         &removed);
    EXPECT_EQ(result, static_cast<uint32_t>(MAPI_E_FAILURE)) << "MAPISendDocuments without a delimiter";
    ExpectDiagnostic("ostrimo: MAPISendDocuments lpszDelimChar: error 87", "MAPISendDocuments without a delimiter");
    EXPECT_EQ(removed, ArgumentBytesRemoved(5));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST(EntryPoints, UnimplementedOnesReturnOnlyOnceTheBoxIsClosed)
{
    TakeBoxes();
    for (const auto& u : kUnimplementedEntryPoints) {
        std::vector<unsigned char> sentinel(kSentinelBytes, 0xA5);
        std::vector<uintptr_t> args = ArgumentsFor(u.kinds, {AddressOf(sentinel), 0, 0x5EED0000u});
        const void* function = reinterpret_cast<const void*>(OstrimoExport(u.name));
        SetBoxesClosed(false);
        volatile LONG returned = 0;
        std::thread caller([&] {
            uint32_t removed = 0;
            CallMeasuringStack(function, args.data(), static_cast<uint32_t>(args.size()), &removed);
            InterlockedExchange(&returned, 1);
        });
        size_t seen = WaitForBoxes(1, 30000).size();
        Sleep(200);
        LONG early = returned;
        SetBoxesClosed(true);
        caller.join();
        EXPECT_EQ(seen, 1u) << u.name;
        EXPECT_EQ(early, 0) << u.name << " returned while its box was still open";
        EXPECT_EQ(returned, 1) << u.name;
    }
}

TEST(EntryPoints, SendMailAndSendMailWRemoveTheirTwentyBytesAndRefuseANullMessageSilently)
{
    TakeBoxes();
    for (const char* name : {"MAPISendMail", "MAPISendMailW"}) {
        const void* send = reinterpret_cast<const void*>(OstrimoExport(name));
        ASSERT_NE(send, nullptr) << name;
        uintptr_t args[] = {0, 0, 0, 0, 0};
        uint32_t removed = 0;
        uint32_t result = CallMeasuringStack(send, args, 5, &removed);
        EXPECT_EQ(result, static_cast<uint32_t>(MAPI_E_FAILURE))
            << name << ", null lpMessage: expected MAPI_E_FAILURE, got " << result;
        EXPECT_EQ(removed, ArgumentBytesRemoved(5)) << name;
        EXPECT_TRUE(TakeBoxes().empty()) << name;
    }
}
