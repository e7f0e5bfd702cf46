// The registry tree, the in-process factory table and the hand-drained GUI queue that the host's
// tests stand on.
#include "platform/GuiQueue.h"
#include "asio/ModuleLoader.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quenthal {
namespace {

TEST(MemoryRegistry, KeysMatchWithoutCaseAndEnumerateInInsertionOrder) {
    TMemoryRegistry registry;
    registry.SetString(TRegistryRoot::LocalMachine, "Software\\ASIO\\Zeta", "CLSID", "{z}");
    registry.SetString(TRegistryRoot::LocalMachine, "software\\asio\\Alpha", "description", "A");
    registry.SetString(TRegistryRoot::ClassesRoot, "clsid\\{x}\\InprocServer32", "", "/lib/x.so");
    // The differently cased paths reach the same key, and the subkeys come back in the order they
    // were created (Zeta before Alpha), not sorted.
    EXPECT_EQ(registry.SubKeyNames(TRegistryRoot::LocalMachine, "SOFTWARE\\asio"),
              (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(registry.ReadString(TRegistryRoot::LocalMachine, "software\\asio\\zeta", "clsid"), "{z}");
    EXPECT_EQ(registry.ReadString(TRegistryRoot::ClassesRoot, "CLSID\\{X}\\inprocserver32", ""), "/lib/x.so");
    // Value names belong to their own key: "description" was set on Alpha only.
    EXPECT_FALSE(registry.ReadString(TRegistryRoot::LocalMachine, "software\\asio\\zeta", "description"));
    // The same path under ClassesRoot does not exist, because each root has its own tree.
    EXPECT_FALSE(registry.KeyExists(TRegistryRoot::ClassesRoot, "software\\asio"));  // roots are separate
    EXPECT_TRUE(registry.SubKeyNames(TRegistryRoot::LocalMachine, "software\\none").empty());
    registry.Clear();
    EXPECT_FALSE(registry.KeyExists(TRegistryRoot::LocalMachine, "software"));
}

TEST(InProcessFactoryTable, CreatesByClsidAndAnswersNullForUnknownOrFailingFactories) {
    TInProcessFactoryTable table;
    const TGuid known = AsioClsidFromDeviceName("known");
    const TGuid failing = AsioClsidFromDeviceName("failing");
    int made = 0;
    // A factory that returns null stands for a driver that is not installed; `made` counts how
    // often it ran.
    table.Register(known, [&]() -> IAsioDriver* {
        ++made;
        return nullptr;  // "not installed"
    });
    // A factory that throws still gives null from CreateInstance, as the check below expects,
    // rather than letting the exception through.
    table.Register(failing, []() -> IAsioDriver* { throw std::runtime_error("broken module"); });
    EXPECT_EQ(table.CreateInstance(known), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(table.CreateInstance(failing), nullptr);
    EXPECT_EQ(table.CreateInstance(AsioClsidFromDeviceName("other")), nullptr);
    // Once the factory is unregistered it no longer runs: `made` stays at 1.
    table.Unregister(known);
    table.CreateInstance(known);
    EXPECT_EQ(made, 1);
}

TEST(ManualGuiQueue, RunsClosuresInPostingOrderIncludingThosePostedWhileDraining) {
    TManualGuiQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        // This post happens while Drain is running, and the same Drain call still runs it, so
        // Drain returns 3 and the order is 1, 2, 3.
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    // Only 2 are pending, because the nested closure is posted only during the drain.
    EXPECT_EQ(queue.Pending(), 2u);
    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.Drain(), 0u);

    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    // Four threads post 100 closures each at the same time; all 400 must be queued and run exactly
    // once.
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 100; ++i) queue.Post([&] { ++ran; });
        });
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(queue.Drain(), 400u);
    EXPECT_EQ(ran.load(), 400);
}

}  // namespace
}  // namespace quenthal
