#pragma once
// The command line of polar (its options, their help and the help's footer); the options
// are converted and checked by the command (polar/polar_command.cpp).

namespace CLI {
class App;
}  // namespace CLI

namespace polar {

// Declares polar's options, positional PROFILE and help footer on `app`.
void declareCommandLine(CLI::App& app);

}  // namespace polar
