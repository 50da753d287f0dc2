/*
 * Polls the platform services from a coroutine until one check reports them available or the
 * attempt limit is reached. Awake decides which instance survives, Start lets just that one poll,
 * and each answer reaches OnCheckAnswered on the main thread, where the flag that stops the loop
 * is set.
 */
#include "game/analytics/FirebaseManager.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "game/analytics/RemoteConfigControl.h"

void FirebaseManager::Awake() {
    if (instance && instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
    GetGameObject().DontDestroyOnLoad();
}

void FirebaseManager::Start() {
    // A duplicate that still reaches Start after Awake rejected it must not run a second loop.
    if (instance.Get() != this) {
        return;
    }
    StartCoroutine(CheckLoop());
}

void FirebaseManager::OnDestroy() {
    // A duplicate being destroyed must leave the survivor's reference alone.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

engine::Routine FirebaseManager::CheckLoop() {
    engine::Ref<FirebaseManager> self(this);
    while (!isInitialized && time < maxTime) {
        time += 1.0f;
        // A new check every callRate seconds, answered or not; late answers still count.
        auto task = services::PlatformServices::Instance().CheckAndFixDependenciesAsync();
        // An answer without a value counts as UnavailableOther, so the loop simply tries again.
        task.ContinueWithOnMainThread(
            [self](const services::ServiceTask<services::DependencyStatus>& done) {
                if (FirebaseManager* live = self.Get()) {
                    live->OnCheckAnswered(
                        done.Value().value_or(services::DependencyStatus::UnavailableOther));
                }
            });
        co_await engine::WaitForSeconds{callRate};
    }
}

void FirebaseManager::OnCheckAnswered(services::DependencyStatus status) {
    dependencyStatus = status;
    if (status != services::DependencyStatus::Available) {
        engine::Debug::LogError("Could not resolve all Firebase dependencies: " +
                                services::ToString(status));
        return;
    }
    engine::Debug::LogError("Firebase is ready!");
    // Ends the loop at its next test, once the current wait is over.
    isInitialized = true;
    services::PlatformServices::Instance().TouchDefaultApp();
    if (RemoteConfigControl* control = RemoteConfigControl::instance.Get()) {
        control->InitializeFirebase();
    }
}
