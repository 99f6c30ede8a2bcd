#include "common/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "common/version.h"

namespace common {

namespace {

// The first argument that nobody took, on `app` or on the subcommand it ran.
std::optional<std::string> firstUnexpected(const CLI::App& app, bool& commandLevel) {
  const std::vector<std::string> top = app.remaining();
  if (!top.empty()) {
    commandLevel = !app.get_subcommands({}).empty();
    return top.front();
  }
  for (const CLI::App* sub : app.get_subcommands()) {
    const std::vector<std::string> extra = sub->remaining();
    if (!extra.empty()) {
      commandLevel = false;
      return extra.front();
    }
  }
  return std::nullopt;
}

// An option that takes one value, given more than once ("-o a -o b"): refused rather
// than one of them silently kept. Options are declared without a bound variable and
// keep every value given, so the count is seen here.
void refuseRepeated(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_items_expected_max() == 1 && option->count() > 1) {
      throw UsageError(option->get_name() + " given more than once");
    }
  }
  for (const CLI::App* sub : app.get_subcommands()) refuseRepeated(*sub);
}

}  // namespace

void setCommandLineRules(CLI::App& app) {
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", projectVersion(), "Print the version and exit");
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.allow_extras(false);
}

std::optional<int> parseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                    std::ostream& out, std::ostream& err) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
    refuseRepeated(app);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    out << app.get_name() << " " << version.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& error) {
    // An unknown option explains more than the required option it made go missing.
    bool commandLevel = false;
    std::string message = error.what();
    if (const std::optional<std::string> extra = firstUnexpected(app, commandLevel)) {
      if (!extra->empty() && extra->front() == '-') {
        message = "unknown option " + *extra;
      } else if (commandLevel) {
        message = "unknown command " + *extra;
      } else {
        message = "unexpected argument '" + *extra + "'";
      }
    }
    err << usageLine(app.get_name(), message);
    return kExitUsage;
  } catch (const UsageError& error) {
    err << usageLine(app.get_name(), error.what());
    return kExitUsage;
  }
}

std::optional<int> parseBareCommandLine(const std::string& program, const std::string& description,
                                        const std::string& footer,
                                        const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err) {
  if (args.empty()) return std::nullopt;
  CLI::App app(description, program);
  setCommandLineRules(app);
  app.footer(footer);
  if (const std::optional<int> status = parseCommandLine(app, args, out, err)) return status;
  // Only --help and --version are declared: whatever got past the parser (a lone "--")
  // is still an argument the program does not take.
  err << usageLine(program, "unexpected argument '" + args.front() + "'");
  return kExitUsage;
}

std::optional<std::string> GivenOptions::value(const std::string& key) const {
  const CLI::Option* option = app->get_option_no_throw(key);
  if (option == nullptr || option->count() == 0) return std::nullopt;
  return option->results().front();
}

std::string GivenOptions::required(const std::string& key) const {
  const std::optional<std::string> v = value(key);
  if (!v) throw UsageError("missing " + key);
  return *v;
}

bool GivenOptions::flag(const std::string& key) const {
  const CLI::Option* option = app->get_option_no_throw(key);
  return option != nullptr && option->count() > 0;
}

std::string usageLine(const std::string& program, const std::string& message) {
  std::string line = message;
  std::replace(line.begin(), line.end(), '\n', ' ');
  return program + ": " + line + " (see " + program + " --help)\n";
}

}  // namespace common
