// Compiles on every platform.
#include <string>

std::string greeting() { return "Привет"; }
