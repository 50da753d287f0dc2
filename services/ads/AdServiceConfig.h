#pragma once

#include <string>

namespace services {

// The build's ad-service configuration that is not an ad unit: the mediation SDK key, the hashed
// test-device identifier handed to the mobile ads SDK, and the attribution token of the extra
// revenue event. The build ships the defaults below; the settings file ("sdkKey",
// "testDeviceId", "revenueEventToken") may override them. The SDK key and the token are secrets:
// nothing prints them; Describe() shows only whether they are set. Plain value; any thread.
class AdServiceConfig {
  public:
    static constexpr const char* DefaultSdkKey =
        "kVb7Qm2xR9tLw4Zp8sYc1NfH6jD3gA5eUo0iKqTnBvMrXyWzCl_PsEdFgHjQaZxSwEdCrFvTgByHnUjMiKoLp";
    // 32 hex digits, as the mobile ads SDK prints for a device.
    static constexpr const char* DefaultTestDeviceId = "3F9A6C21D4B87E05A1C39F2B6D8E4A70";
    // 6 lower-case letters and digits.
    static constexpr const char* DefaultRevenueEventToken = "k7b2qx";
    // The mobile ads SDK's own marker for an emulator, always a test device.
    static constexpr const char* EmulatorTestDeviceId = "SIMULATOR";

    [[nodiscard]] const std::string& SdkKey() const { return _sdkKey; }
    [[nodiscard]] const std::string& TestDeviceId() const { return _testDeviceId; }
    [[nodiscard]] const std::string& RevenueEventToken() const { return _revenueEventToken; }

    // Empty values are refused (the default stays); returns whether the value was taken.
    bool SetSdkKey(std::string key);
    bool SetTestDeviceId(std::string id);
    bool SetRevenueEventToken(std::string token);

    // One line for the log: the test device id, and "set"/"default" for the secrets.
    [[nodiscard]] std::string Describe() const;

  private:
    std::string _sdkKey = DefaultSdkKey;
    std::string _testDeviceId = DefaultTestDeviceId;
    std::string _revenueEventToken = DefaultRevenueEventToken;
};

}  // namespace services
