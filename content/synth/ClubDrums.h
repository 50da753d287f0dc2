#pragma once

#include "content/synth/Instruments.h"

namespace content::synth::club {

// The club kit of the DJ remixes, one letter per drum as the stage kit has them: a long tuned
// kick with a hard click, a layered clap, tight noise hats, an open hat, tuned percussion. It
// renders each hit from scratch into the clip; any thread, one clip at a time. `k` hits count
// as kicks, so a theme's basses duck under them as they do under the stage kit's.
//   k kick   c clap   s snap (clap over a tonal body)   h closed hat   o open hat
//   r ride   p tick   g shaker   l low tom   m high tom   b block
// Left out of a recipe, these keep the kit as it is: `cutoff` (Hz) low-passes every hit steeply
// there and bands the hats and shakers just under it (a kit whose edge sits in 2-6 kHz, with no
// air above); `brightness` on toms adds a stick, a crack around 3 kHz in two takes, one each side.
void Kit(InstrumentContext& ctx, const NoteEvent& note);

}  // namespace content::synth::club
