/*
 * Runs the onboarding pages through chained callbacks: a tap starts a slide or an effect, and what
 * follows is passed along as a function to run when that finishes. Start begins the hint sequence
 * and wires the buttons; ChangeStep moves between neighbouring pages, while FxStep4 and
 * FxStepChanglePanleDemo bring the description buttons in and out. Because these callbacks run
 * later, they hold a Ref to the panel and look it up again before touching it, so a panel that has
 * gone ends the chain quietly.
 */
#include "game/screens/PanelIntoManage.h"

#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/screens/PanelDemoManage.h"
#include "game/screens/ScreenSteps.h"
#include "game/stage/SoundManager.h"

using Kivo::Runtime::HieuUngChuyenMan;

namespace {

// A HieuUngChuyenMan calls back once per part it runs (slide, scale); the steps here go on once.
std::function<void()> Once(std::function<void()> action) {
    // The flag lives on the heap because std::function copies its callable: every copy must share
    // one flag, or each copy could run the action once.
    auto done = std::make_shared<bool>(false);
    return [done, action = std::move(action)] {
        // The flag is set before the action runs, so an action that leads back into this callback
        // cannot run a second time. An empty action is accepted and does nothing.
        if (!*done) {
            *done = true;
            if (action) {
                action();
            }
        }
    };
}

// Null covers both an absent button and a button without the effect, so callers need a single
// test.
HieuUngChuyenMan* EffectOf(const engine::Ref<engine::Button>& button) {
    return button ? button->GetGameObject().GetComponent<HieuUngChuyenMan>() : nullptr;
}

void ClickSound() {
    SoundManager::Instance().PlaySFXButtonUI();
}

// Animates x alone. The setter reads y afresh at each step, so a page keeps its vertical place.
// The returned handle lets ChangeStep attach its completion callback.
engine::TweenHandle SlideX(engine::RectTransform& page, float x, float seconds) {
    return engine::Tween::ToProperty(
               page, [](engine::RectTransform& r) { return r.AnchoredPosition().x; },
               [](engine::RectTransform& r, float value) {
                   r.SetAnchoredPosition({value, r.AnchoredPosition().y});
               },
               x, seconds)
        .SetEase(engine::Ease::Linear);
}

engine::TweenHandle MoveTo(engine::RectTransform& rect, engine::Vector2 position, float seconds) {
    return engine::Tween::ToProperty(rect, &engine::RectTransform::AnchoredPosition,
                                     &engine::RectTransform::SetAnchoredPosition, position,
                                     seconds);
}

}  // namespace

void PanelIntoManage::Start() {
    FxOfStep2();
    // The index is captured by value and counts absent entries too, so a tap reports the topic's
    // position in _lstBtnStepContinue even when earlier entries were skipped.
    for (std::size_t i = 0; i < _lstBtnStepContinue.size(); ++i) {
        BtnTopicPanelInto* topic = _lstBtnStepContinue[i].Get();
        engine::Button* button =
            topic ? topic->GetGameObject().GetComponent<engine::Button>() : nullptr;
        if (button != nullptr) {
            ScreenSteps::Wire<PanelIntoManage>(*this, engine::Ref<engine::Button>(button),
                                               [i](PanelIntoManage& self, engine::Button&) {
                                                   self.ProcessingClickBtn(static_cast<int>(i));
                                               });
        }
    }
    ScreenSteps::Wire<PanelIntoManage>(*this, _btnContinue,
                                       [](PanelIntoManage& self, engine::Button&) {
                                           ClickSound();
                                           // The slide outlasts this click handler, so its
                                           // completion gets a Ref rather than the reference
                                           // `self`, which could dangle by then.
                                           engine::Ref<PanelIntoManage> panel(self);
                                           self.ChangeStep(0, [panel] {
                                               if (PanelIntoManage* live = panel.Get()) {
                                                   live->FxStep4();
                                               }
                                           });
                                       });
    ScreenSteps::Wire<PanelIntoManage>(*this, _btnLetGo,
                                       [](PanelIntoManage& self, engine::Button&) {
                                           ClickSound();
                                           engine::Ref<PanelIntoManage> panel(self);
                                           self.ChangeStep(0, [panel] {
                                               if (PanelIntoManage* live = panel.Get()) {
                                                   live->FxOfStep2();
                                               }
                                           });
                                       });
    // Works on a copy, so adding the single button leaves the authored list unchanged. All of
    // these buttons share one handler: which one was tapped makes no difference.
    std::vector<engine::Ref<engine::Button>> toPageThree = _lstBtnBorn;
    toPageThree.push_back(_btnPreferBorn);
    for (const auto& button : toPageThree) {
        ScreenSteps::Wire<PanelIntoManage>(*this, button,
                                           [](PanelIntoManage& self, engine::Button&) {
                                               ClickSound();
                                               engine::Ref<PanelIntoManage> panel(self);
                                               // Goes from page index 2 to index 3, so _lstStep
                                               // needs at least four entries; with fewer,
                                               // ChangeStep returns and FxStep4 is not reached.
                                               self.ChangeStep(2, [panel] {
                                                   if (PanelIntoManage* live = panel.Get()) {
                                                       live->FxStep4();
                                                   }
                                               });
                                           });
    }
    std::vector<engine::Ref<engine::Button>> toDemo = _lstbtnPreferDescirp;
    toDemo.push_back(_btnPreferDescirp);
    for (const auto& button : toDemo) {
        ScreenSteps::Wire<PanelIntoManage>(*this, button,
                                           [](PanelIntoManage& self, engine::Button&) {
                                               ClickSound();
                                               engine::Ref<PanelIntoManage> panel(self);
                                               // The switch to the demo waits for the exit effect.
                                               // Several taps can each get this far, which is why
                                               // ToDemo checks whether the panel is still showing.
                                               self.FxStepChanglePanleDemo([panel] {
                                                   if (PanelIntoManage* live = panel.Get()) {
                                                       live->ToDemo();
                                                   }
                                               });
                                           });
    }
}

void PanelIntoManage::ToDemo() {
    // A second description tapped while the first one's elements were going out: the demo is
    // already on its way.
    if (!IsShowing()) {
        return;
    }
    // The demo is shown before this panel starts to hide, and false asks the base class to hide
    // without destroying.
    GetPanel<PanelDemoManage>().Show();
    Hide(false);
}

void PanelIntoManage::ChangeStep(int indexCurrent, std::function<void()> func) {
    const int pages = static_cast<int>(_lstStep.size());
    // The last page has no successor. With four pages, indexes 0 to 2 pass and 3 is rejected; with
    // an empty list the limit is -1, so 0 is rejected as well.
    if (indexCurrent < 0 || indexCurrent >= pages - 1) {
        return;
    }
    engine::RectTransform* out = _lstStep[static_cast<std::size_t>(indexCurrent)].Get();
    engine::RectTransform* in = _lstStep[static_cast<std::size_t>(indexCurrent) + 1].Get();
    if (out != nullptr) {
        SlideX(*out, -PageWidth, PageSeconds);
    }
    // The callback hangs on the incoming page alone, since both slides last PageSeconds. If that
    // entry is absent, func runs at once, while the outgoing page may still be moving.
    if (in != nullptr) {
        SlideX(*in, 0.0f, PageSeconds).OnComplete(std::move(func));
    } else if (func) {
        func();
    }
}

void PanelIntoManage::ProcessingClickBtn(int index) {
    ClickSound();
    // Repeated on each topic tap; after the first one it sets the same state again. It comes
    // before the index check, so an index outside the list still opens the continue button.
    if (engine::Button* next = _btnContinue.Get()) {
        next->SetEnabled(true);
        if (auto* image = next->GetGameObject().GetComponent<engine::UiImage>()) {
            image->SetSprite(_spriteOpen);
        }
    }
    if (index >= 0 && index < static_cast<int>(_lstBtnStepContinue.size())) {
        if (BtnTopicPanelInto* topic = _lstBtnStepContinue[static_cast<std::size_t>(index)].Get()) {
            topic->ClickButton();
        }
    }
}

// Only schedules the hints: ShowHints runs HintDelaySeconds later, and the callback does nothing
// if the panel has gone in the meantime.
void PanelIntoManage::FxOfStep2() {
    engine::Ref<PanelIntoManage> self(this);
    Kivo::Runtime::DelayedActionExtensions::ActionWaitRealTime(*this, HintDelaySeconds, [self] {
        if (PanelIntoManage* live = self.Get()) {
            live->ShowHints();
        }
    });
}

// Shows one hint, then swells it to 1.1 and back to 1.0, 0.1 s each way, and runs `then` after
// those 0.2 s. If the hint is destroyed before its effect reports back, `then` does not run and
// the sequence stops there.
void PanelIntoManage::PopHint(HieuUngChuyenMan& hint, std::function<void()> then) {
    hint.GetGameObject().SetActive(true);
    engine::Ref<HieuUngChuyenMan> ref(hint);
    // Without Once, an effect with both a slide and a scale would start two pops on the same
    // transform and run `then` twice.
    hint.Show(Once([ref, then = std::move(then)] {
        HieuUngChuyenMan* live = ref.Get();
        if (live == nullptr) {
            return;
        }
        engine::Transform& transform = live->GetGameObject().GetTransform();
        engine::Tween::NewSequence()
            .Append(engine::Tween::Scale(transform, HintPopScale, HintPopSeconds)
                        .SetEase(engine::Ease::Linear))
            .Append(
                engine::Tween::Scale(transform, 1.0f, HintPopSeconds).SetEase(engine::Ease::Linear))
            .OnComplete(then)
            .SetTarget(live->GetGameObject());
    }));
}

// The steps are defined in reverse because each captures the one after it. They run as _tapOnce,
// then _tapTwo, then `last`; an absent hint is skipped and the next step starts directly.
void PanelIntoManage::ShowHints() {
    engine::Ref<PanelIntoManage> self(this);
    const auto last = [self] {
        PanelIntoManage* live = self.Get();
        if (live == nullptr) {
            return;
        }
        if (HieuUngChuyenMan* area = live->_areaBtn.Get()) {
            area->Show(nullptr);
        }
        if (HieuUngChuyenMan* next = EffectOf(live->_btnContinue)) {
            next->Show(nullptr);
        }
        // Join makes both hints move together over HintMoveSeconds. They end 117 units apart, at
        // heights 773 and 656, with _tapOnce above.
        engine::Sequence moves = engine::Tween::NewSequence();
        const std::pair<HieuUngChuyenMan*, engine::Vector2> targets[] = {
            {live->_tapOnce.Get(), {0.0f, 773.0f}}, {live->_tapTwo.Get(), {0.0f, 656.0f}}};
        for (const auto& [hint, position] : targets) {
            // Anchored positions exist only on a RectTransform, so an absent hint or one with a
            // plain transform is left out of the move.
            auto* rect =
                hint ? dynamic_cast<engine::RectTransform*>(&hint->GetGameObject().GetTransform())
                     : nullptr;
            if (rect != nullptr) {
                moves.Join(MoveTo(*rect, position, HintMoveSeconds));
            }
        }
    };
    const auto second = [self, last] {
        PanelIntoManage* live = self.Get();
        if (live == nullptr) {
            return;
        }
        if (HieuUngChuyenMan* two = live->_tapTwo.Get()) {
            live->PopHint(*two, last);
        } else {
            last();
        }
    };
    if (HieuUngChuyenMan* once = _tapOnce.Get()) {
        PopHint(*once, second);
    } else {
        second();
    }
}

// The listed buttons are activated before their effects start, and one without an effect simply
// appears. _btnPreferDescirp is not activated here, only its effect is run.
void PanelIntoManage::FxStep4() {
    for (const auto& button : _lstbtnPreferDescirp) {
        if (button) {
            button->GetGameObject().SetActive(true);
        }
        if (HieuUngChuyenMan* effect = EffectOf(button)) {
            effect->Show(nullptr);
        }
    }
    if (HieuUngChuyenMan* effect = EffectOf(_btnPreferDescirp)) {
        effect->Show(nullptr);
    }
}

// The effects start together, but only the one on _btnPreferDescirp carries func; the listed
// buttons are not waited for. Once keeps func to a single run when that effect has several parts.
void PanelIntoManage::FxStepChanglePanleDemo(std::function<void()> func) {
    for (const auto& button : _lstbtnPreferDescirp) {
        if (HieuUngChuyenMan* effect = EffectOf(button)) {
            effect->Hide(nullptr);
        }
    }
    if (HieuUngChuyenMan* effect = EffectOf(_btnPreferDescirp)) {
        effect->Hide(Once(std::move(func)));
    } else if (func) {
        func();
    }
}
