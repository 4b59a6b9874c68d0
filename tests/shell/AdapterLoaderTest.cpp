// tests/shell/AdapterLoaderTest.cpp — the adapter library loader: inert without the library,
// bound by name from the program's folder, and an export missing keeps the features inert.
#include "dxadapter/DxPlgEngineIntf.h"
#include "platform/com/ComPtr.h"
#include "shell/AdapterLoader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

using EntryFn = int (*)();

// The cast fits only exports that take no arguments and return int, so this helper is for the fake
// library and not for the real entry points.
int Call(void* entry)
{
    return reinterpret_cast<EntryFn>(entry)();
}

}  // namespace

TEST(AdapterLoader, WithoutTheLibraryEveryEntryPointIsNullAndTheFeaturesAreInert)
{
    {
        CFxlinkLoader loader(TestFolder());  // an empty folder; not on the search path either
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_TRUE(loader.LoadedFrom().isEmpty());
        const FxlinkEntryPoints& e = FxlinkEntries();
        EXPECT_EQ(e.createPluginEngine, nullptr);
        EXPECT_EQ(e.createPluginEngineEditor, nullptr);
        EXPECT_EQ(e.createPluginEnumerator, nullptr);
        EXPECT_EQ(e.createStdStreamingParams, nullptr);
        EXPECT_FALSE(IsFxlinkAvailable());
    }
    // Asked again after the loader is destroyed: a failed load must leave nothing behind that
    // looks available.
    EXPECT_FALSE(IsFxlinkAvailable());
}

TEST(AdapterLoader, BindsTheFourExportsByNameFromTheProgramFolder)
{
    {
        CFxlinkLoader loader(QStringLiteral(FAKE_FXLINK_FULL_DIR));
        ASSERT_TRUE(loader.IsLoaded());
        EXPECT_EQ(loader.LoadedFrom(), QStringLiteral(FAKE_FXLINK_FULL_DIR "/libFxlink30.so"));
        ASSERT_TRUE(IsFxlinkAvailable());
        const FxlinkEntryPoints& e = FxlinkEntries();
        // Each fake export returns its own number, so two names bound to each other's slots would
        // fail here, which a mere null check would miss.
        EXPECT_EQ(Call(e.createPluginEngine), 1);
        EXPECT_EQ(Call(e.createPluginEngineEditor), 2);
        EXPECT_EQ(Call(e.createPluginEnumerator), 3);
        EXPECT_EQ(Call(e.createStdStreamingParams), 4);
    }
    // Freed with the loader: nothing may call into the unloaded library.
    EXPECT_FALSE(IsFxlinkAvailable());
    // The table is fetched anew after the loader has gone, and its pointers must be null again,
    // since the addresses called above belong to an unloaded library.
    EXPECT_EQ(FxlinkEntries().createPluginEngine, nullptr);
}

TEST(AdapterLoader, AMissingExportStaysNullAndKeepsThePluginFeaturesInert)
{
    CFxlinkLoader loader(QStringLiteral(FAKE_FXLINK_PARTIAL_DIR));
    // Loaded and available are separate answers. The library opens and one export binds, yet a
    // single null entry is enough to make IsFxlinkAvailable false.
    ASSERT_TRUE(loader.IsLoaded());
    EXPECT_NE(FxlinkEntries().createPluginEngine, nullptr);
    EXPECT_EQ(FxlinkEntries().createStdStreamingParams, nullptr);
    EXPECT_FALSE(IsFxlinkAvailable());
}

TEST(AdapterLoader, TheProgramsWrappersReachTheRealLibraryAndAnswerNilWithoutIt)
{
    {
        CFxlinkLoader loader(QStringLiteral(FXLINK_REAL_DIR));
        ASSERT_TRUE(IsFxlinkAvailable());
        // Declared after the loader and so destroyed before it, which releases the object while
        // the library that holds its code is still loaded.
        ComPtr<IStreamingParams> params;
        ASSERT_NE(CallCreateStdStreamingParams(params.Receive(), 1, 44100, 16, 2, 32768), nullptr);
        // 44100 frames a second times 2 channels times 2 bytes a sample gives 176400.
        EXPECT_EQ(params->GetAvgBytesPerSec(), 176400);
    }
    // The same call with the same arguments, now without a loader: the wrapper must answer null
    // and not jump through an old pointer.
    ComPtr<IStreamingParams> params;
    EXPECT_EQ(CallCreateStdStreamingParams(params.Receive(), 1, 44100, 16, 2, 32768), nullptr);
}
