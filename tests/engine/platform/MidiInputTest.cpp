/*
 * Tests how MIDI messages are told apart and how the system input behaves with and without an ALSA
 * sequencer. The two system tests divide the machines between them: one skips where the other
 * runs. Both pass made-up times to Poll, so rules that depend on time, such as the listing of
 * ports once a second, need no real waiting.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <RtMidi.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/Debug.h"
#include "engine/platform/MidiInput.h"
#include "engine/platform/MidiMessage.h"
#include "engine/platform/MidiSystemInput.h"

namespace {

using engine::MidiMessage;

bool HasSequencer() {
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

TEST(MidiMessages, VelocityZeroNoteOnIsANoteOffOnEveryChannel) {
    struct Case {
        std::uint8_t status, data1, data2;
        bool noteOn, noteOff, control;
    };
    // The high half of the status is the kind of message, the low half the channel: 0x9F is a
    // note-on on the sixteenth channel. 0xA0, key pressure, is none of the three kinds.
    const Case cases[] = {
        {0x90, 36, 100, true, false, false}, {0x9F, 36, 1, true, false, false},
        {0x90, 36, 0, false, true, false},   {0x85, 40, 64, false, true, false},
        {0xB0, 64, 127, false, false, true}, {0xA0, 36, 90, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        const MidiMessage message{1, c.status, c.data1, c.data2};
        EXPECT_EQ(message.IsNoteOn(), c.noteOn);
        EXPECT_EQ(message.IsNoteOff(), c.noteOff);
        EXPECT_EQ(message.IsControlChange(), c.control);
    }
    EXPECT_EQ(MidiMessage::NoteOn(1, 200, 300).Note(), 200 & 0x7F) << "data bytes keep 7 bits";
}

TEST(SystemMidi, WithoutASequencerTheGameGoesOnAndSaysSoOnce) {
    if (HasSequencer()) {
        GTEST_SKIP() << "this machine has an ALSA sequencer; the virtual port test covers it";
    }
    // In place before the input is made, so a message logged during construction counts. The ten
    // polls span 4.5 seconds, and it must still appear just once.
    engine::LogCapture log;
    auto input = engine::MakeSystemMidiInput("Kivo Test");
    EXPECT_FALSE(input->IsAvailable());
    EXPECT_EQ(engine::MidiInput::TryCurrent(), input.get());
    std::vector<MidiMessage> messages;
    for (double t = 0.0; t < 5.0; t += 0.5) {
        input->Poll(t, messages);
    }
    input->SendNote(1, 36, 127);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(input->Devices().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Log, "MIDI is unavailable"), 1u);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0u);
    input.reset();
    EXPECT_EQ(engine::MidiInput::TryCurrent(), nullptr);
}

TEST(SystemMidi, AVirtualControllerIsFoundPlaysNotesAndIsGoneWhenUnplugged) {
    if (!HasSequencer()) {
        GTEST_SKIP() << "no ALSA sequencer here (no sound system or a container)";
    }
    auto input = engine::MakeSystemMidiInput("Kivo Test");
    ASSERT_TRUE(input->IsAvailable());
    auto pads = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Virtual Pads");
    pads->openVirtualPort("Grid");
    std::vector<MidiMessage> messages;
    // Finds the port before anything is sent; a note sent earlier would have no receiver.
    input->Poll(0.0, messages);
    ASSERT_EQ(input->Devices().size(), 1u);
    EXPECT_EQ(input->Devices()[0].name, "Virtual Pads:Grid");

    std::vector<unsigned char> noteOn{0x90, 36, 100};
    std::vector<unsigned char> silent{0x90, 36, 0};
    std::vector<unsigned char> sysex{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    pads->sendMessage(&noteOn);
    // Sent between the two notes, so once the second note has arrived this message can't merely be
    // late.
    pads->sendMessage(&sysex);
    pads->sendMessage(&silent);
    // Delivery is asynchronous, hence up to 200 waits of 5 ms, about a second. The loop relies on
    // Poll adding to the vector.
    for (int i = 0; i < 200 && messages.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        input->Poll(0.1, messages);
    }
    ASSERT_EQ(messages.size(), 2u) << "system exclusive is left out";
    EXPECT_TRUE(messages[0].IsNoteOn());
    EXPECT_EQ(messages[0].Note(), 36);
    EXPECT_EQ(messages[0].device, input->Devices()[0].id);
    EXPECT_TRUE(messages[1].IsNoteOff());

    pads.reset();
    input->Poll(0.5, messages);
    EXPECT_EQ(input->Devices().size(), 1u) << "the port list is read once a second, not per frame";
    // The ports were last listed at 0.0: 0.5 was too soon to list them again, 1.2 is not.
    input->Poll(1.2, messages);
    EXPECT_TRUE(input->Devices().empty());
}

}  // namespace
