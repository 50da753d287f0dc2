/*
 * Maps three player switches to one int preference each through a shared reader and writer, so
 * they cannot drift apart in encoding. Nothing is held in memory: each getter asks the preference
 * store again and so sees the value last set.
 */
#include "game/data/GlobalData.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/data/VariablesDefine.h"
#include "game/runtime/DataTypeExtensions.h"

namespace {

bool ReadSwitch(const char* key) {
    return engine::PlayerPrefs::GetInt(key, 1) == 1;
}

void WriteSwitch(const char* key, bool value) {
    // ToInt has to give 1 for true, the single value that ReadSwitch accepts as on.
    engine::PlayerPrefs::SetInt(key, Kivo::Runtime::DataTypeExtensions::ToInt(value));
    // A switch is changed rarely and by hand; keeping it at once costs little.
    engine::PlayerPrefs::SaveIfChanged();
}

}  // namespace

bool GlobalData::IsSoundOn() {
    return ReadSwitch(VariablesDefine::playerpref_setting_sound);
}
void GlobalData::SetIsSoundOn(bool value) {
    WriteSwitch(VariablesDefine::playerpref_setting_sound, value);
}

bool GlobalData::IsMusicOn() {
    return ReadSwitch(VariablesDefine::playerpref_setting_music);
}
void GlobalData::SetIsMusicOn(bool value) {
    WriteSwitch(VariablesDefine::playerpref_setting_music, value);
}

bool GlobalData::IsVibrateOn() {
    return ReadSwitch(VariablesDefine::playerpref_setting_vibrate);
}
void GlobalData::SetIsVibrateOn(bool value) {
    WriteSwitch(VariablesDefine::playerpref_setting_vibrate, value);
}
