#pragma once

// The platform layer: each system's implementation lies in platform/<system>/.
namespace Platform {

// Lets the program that a second start asks to come forward take the foreground:
// Windows grants it only when the program in front (this start) allows it.
void allowForegroundHandOver();

}
