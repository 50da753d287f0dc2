/*
 * Checks who is called when the EventDispatcher notifies an event. Observers wrap either a
 * component's method or a plain function, and the tests register them, notify, and read counters
 * kept by the receivers. The dispatcher is reached through its shared instance, and the tests use
 * different event ids. They cover duplicates, removal, receivers that were destroyed, and changes
 * made while a notification is under way.
 */
#include <any>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/runtime/EventDispatcher.h"
#include "tests/support/TestEngine.h"

namespace Kivo::Runtime {
namespace {

using kivo::test::EngineTest;

class Listener : public engine::Component {
  public:
    void OnCoins(const std::any& data) {
        ++calls;
        // A notification may carry no payload, in which case the last value stays as it was. The
        // cast needs an exact int; another type would throw.
        if (data.has_value()) {
            last = std::any_cast<int>(data);
        }
    }
    void OnJump(const std::any&) { ++jumps; }
    int calls = 0;
    int last = -1;
    int jumps = 0;
};

// A plain function has no object to count in, so the count is global and the test sets it to zero
// before use.
int g_freeCalls = 0;
void FreeHandler(const std::any&) {
    ++g_freeCalls;
}

TEST_F(EngineTest, SameObserverIsHeldOnceAndRemovable) {
    auto& dispatcher = EventDispatcher::Instance();
    auto& listener = engine::GameObject::Create("listener").AddComponent<Listener>();
    auto observer = CallBackObserver::Method(listener, &Listener::OnCoins);
    dispatcher.AddObserver(EventID::CoinChange, observer);
    // Built separately from the first observer, but with the same object and method, so it
    // compares equal and is not added again.
    dispatcher.AddObserver(EventID::CoinChange,
                           CallBackObserver::Method(listener, &Listener::OnCoins));
    dispatcher.AddObserver(EventID::CoinChange,
                           CallBackObserver::Method(listener, &Listener::OnJump));
    g_freeCalls = 0;
    dispatcher.AddObserver(EventID::CoinChange, CallBackObserver::Function(&FreeHandler));
    dispatcher.AddObserver(EventID::CoinChange, CallBackObserver::Function(&FreeHandler));

    dispatcher.Notify(EventID::CoinChange, 42);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, 42);
    EXPECT_EQ(listener.jumps, 1);  // another method of the same object is another observer
    EXPECT_EQ(g_freeCalls, 1);

    // Removes only the coin method. The jump method of the same listener stays, which is why jumps
    // reaches 2 below while calls stays at 1.
    dispatcher.RemoveObserver(EventID::CoinChange, observer);
    dispatcher.Notify(EventID::CoinChange);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.jumps, 2);
}

TEST_F(EngineTest, NotifyWithoutObserversOrAfterTheirObjectWentDoesNothing) {
    auto& dispatcher = EventDispatcher::Instance();
    dispatcher.Notify(EventID::DieTrigger);
    dispatcher.RemoveObserver(EventID::GroundExit, CallBackObserver::Function(&FreeHandler));
    // Removing from an event nobody observed leaves an empty entry behind; at() would throw if
    // there were none.
    EXPECT_TRUE(dispatcher.dictObserver.at(EventID::GroundExit).empty());

    auto& object = engine::GameObject::Create("listener");
    auto& listener = object.AddComponent<Listener>();
    dispatcher.AddObserver(EventID::PlayerJump,
                           CallBackObserver::Method(listener, &Listener::OnJump));
    engine::Object::DestroyImmediate(object);
    dispatcher.Notify(EventID::PlayerJump);  // must not call into the freed listener
    EXPECT_TRUE(dispatcher.dictObserver.at(EventID::PlayerJump).empty());
}

// An observer that unsubscribes itself and subscribes another while being notified.
class Reshuffler : public engine::Component {
  public:
    void Once(const std::any&) {
        ++calls;
        auto& dispatcher = EventDispatcher::Instance();
        // Removal goes by equality, so an observer built here from the same object and method
        // takes out the one that is being called at this moment.
        dispatcher.RemoveObserver(EventID::SkinChange,
                                  CallBackObserver::Method(*this, &Reshuffler::Once));
        dispatcher.AddObserver(EventID::SkinChange,
                               CallBackObserver::Method(*this, &Reshuffler::Later));
    }
    void Later(const std::any&) { ++laterCalls; }
    int calls = 0;
    int laterCalls = 0;
};

TEST_F(EngineTest, ObserverChangingTheSetDuringNotifyIsSafe) {
    auto& dispatcher = EventDispatcher::Instance();
    auto& shuffler = engine::GameObject::Create("s").AddComponent<Reshuffler>();
    auto& listener = engine::GameObject::Create("l").AddComponent<Listener>();
    dispatcher.AddObserver(EventID::SkinChange,
                           CallBackObserver::Method(shuffler, &Reshuffler::Once));
    // Registered after the shuffler, to show that a change to the set during the walk does not
    // make another observer miss its call or get it twice.
    dispatcher.AddObserver(EventID::SkinChange,
                           CallBackObserver::Method(listener, &Listener::OnJump));
    dispatcher.Notify(EventID::SkinChange);
    EXPECT_EQ(shuffler.calls, 1);
    EXPECT_EQ(shuffler.laterCalls, 0);  // added during the walk: from the next notify on
    EXPECT_EQ(listener.jumps, 1);
    dispatcher.Notify(EventID::SkinChange);
    EXPECT_EQ(shuffler.calls, 1);
    EXPECT_EQ(shuffler.laterCalls, 1);
}

}  // namespace
}  // namespace Kivo::Runtime
