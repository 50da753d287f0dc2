#pragma once

#include "game/runtime/KivoPanel.h"

// A plain panel with no behaviour of its own: the base show and hide. Main thread only.
class LoadingAdsPanel : public Kivo::Runtime::KivoPanel {};
