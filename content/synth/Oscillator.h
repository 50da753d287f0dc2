#pragma once

namespace content::synth {

// Phase-accumulating oscillator with band-limited (polyBLEP) saw and pulse shapes.
// Frequencies in Hz, sample rate in Hz; any thread, one instance per voice.
class Oscillator {
  public:
    enum class Shape { Sine, Saw, Pulse, Triangle };

    Oscillator() = default;
    Oscillator(Shape shape, float sampleRate, float phase = 0.0f)
        : _shape(shape), _sampleRate(sampleRate), _phase(phase) {}

    void SetShape(Shape shape) { _shape = shape; }
    // Duty cycle of the pulse shape, 0.05..0.95; 0.5 is a square.
    void SetPulseWidth(float width) { _width = width; }
    float Phase() const { return _phase; }

    // One sample at `frequency`; the phase advances afterwards.
    float Next(float frequency);

    // Correction for a unit step at phase 0, spread over one sample (dt = frequency / rate).
    static float PolyBlep(float t, float dt);

  private:
    Shape _shape = Shape::Sine;
    float _sampleRate = 48000.0f;
    float _phase = 0.0f;
    float _width = 0.5f;
};

}  // namespace content::synth
