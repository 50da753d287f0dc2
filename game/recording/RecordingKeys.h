#pragma once

// Preference keys of the record controls and the beat catalogue. Plain C strings; compare as
// text.
struct RecordingKeys {
    // 1 while a recording is being captured (the stage keeps its click sounds out of it).
    static constexpr const char* IsRecording = "IsRecording";
    // Id of the last saved beat; absent before the first save.
    static constexpr const char* IdOfNameSong = "IdOfNameSong";
    // Index of the theme being played, written by the stage.
    static constexpr const char* IdThemeCurent = "IdThemeCurent";
};
