#pragma once
// The events of a form and of its controls. A form overrides those it binds to a handler;
// the others reach no code of the form.

#include <cstdint>

namespace forms {

class FormEvents {
public:
    virtual ~FormEvents() = default;

    virtual void load() {}
    virtual void activate() {}
    virtual void click() {}
    virtual void doubleClick() {}
    virtual void mouseMove(std::int16_t /*button*/, std::int16_t /*shift*/, float /*x*/, float /*y*/) {}
    virtual void buttonRelease(std::int16_t /*button*/, std::int16_t /*shift*/, float /*x*/, float /*y*/) {}
    virtual void boxClick(std::int16_t /*index*/) {}
    virtual void boxDoubleClick(std::int16_t /*index*/) {}
    virtual void boxButtonRelease(std::int16_t /*index*/, std::int16_t /*button*/, std::int16_t /*shift*/,
                                  float /*x*/, float /*y*/) {}
    virtual void timer() {}
};

}  // namespace forms
