#pragma once

#include "game/runtime/KivoPanel.h"

// The ad-break panel: counts down and then requests the "Ads Break" interstitial. For now it
// only shows and hides. Main thread only.
class PanelArtBreak : public Kivo::Runtime::KivoPanel {};
