#pragma once

#include <string>

// The application's pages at the store: its identifier is a setting of the build
// (KIVO_APPLICATION_ID), settable for tests. Main thread only.
class StoreLinks {
  public:
    [[nodiscard]] static std::string ApplicationId();
    static void SetApplicationId(std::string applicationId);
    // The store's web page of the application (path and query "/store/apps/details?id=...").
    [[nodiscard]] static std::string StorePageUrl();
    // The same page in the store application, through its own link scheme.
    [[nodiscard]] static std::string StoreAppUrl();
};
