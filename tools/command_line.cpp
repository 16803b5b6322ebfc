/*
 * Scans the arguments left to right into options, operands, help and verbosity, and stops at the
 * first unusable one with its message in error. Each option is looked up in the caller's rules, by
 * long name after "--" or by its letter after "-". A value comes from the same argument or from
 * the next one.
 */
#include "tools/command_line.h"

#include <cstring>
#include <vector>

namespace twpack {

ParsedArgs parse_args(int argc, char **argv, std::initializer_list<OptionRule> rules) {
  ParsedArgs parsed;
  const std::vector<OptionRule> known(rules);
  bool options_ended = false;

  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is an operand, the name for a standard stream.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      parsed.help = true;
      continue;
    }
    if (arg == "-q" || arg == "--quiet" || arg == "-v" || arg == "--verbose") {
      // "--verbose" has '-' at arg[1] and is not "--quiet", so it counts as verbose. Repeating the
      // same flag is allowed.
      const Verbosity wanted = arg[1] == 'q' || arg == "--quiet" ? Verbosity::kQuiet : Verbosity::kVerbose;
      if (parsed.verbosity != Verbosity::kNormal && parsed.verbosity != wanted) {
        parsed.error = "give either -q (--quiet) or -v (--verbose), not both";
        return parsed;
      }
      parsed.verbosity = wanted;
      continue;
    }

    const OptionRule *rule = nullptr;
    std::string value;
    bool has_inline_value = false;
    if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      for (const OptionRule &s : known) {
        // There is no break, so if two rules share a name the last one wins.
        if (name == s.long_name) rule = &s;
      }
      if (rule != nullptr && equals != std::string::npos) {
        if (!rule->takes_value) {
          parsed.error = "option '--" + name + "' takes no value";
          return parsed;
        }
        value = arg.substr(equals + 1);
        has_inline_value = true;
      }
    } else {
      for (const OptionRule &s : known) {
        if (s.short_name != 0 && arg[1] == s.short_name) rule = &s;
      }
      if (rule != nullptr && arg.size() > 2) {
        if (!rule->takes_value) {
          // Joined flags ("-fv") are not worth the ambiguity; say so plainly.
          parsed.error = "unknown option '" + arg + "'";
          return parsed;
        }
        value = arg.substr(2);
        has_inline_value = true;
      }
    }
    if (rule == nullptr) {
      parsed.error = "unknown option '" + arg + "'";
      return parsed;
    }
    if (rule->takes_value && !has_inline_value) {
      if (i + 1 >= argc) {
        parsed.error = "option '" + arg + "' needs a value";
        return parsed;
      }
      // A value-taking option as the last argument is rejected above; otherwise the next argument
      // is the value even if it starts with '-'.
      value = argv[++i];
    }
    // Flags store "", and a repeated option keeps its last value.
    parsed.options[rule->long_name] = value;
  }
  return parsed;
}

}  // namespace twpack
