#pragma once

#include "game/runtime/KivoPanel.h"

// The My Beats list of saved recordings. For now it only shows and hides. Main thread only.
class PanelListMyBeat : public Kivo::Runtime::KivoPanel {};
