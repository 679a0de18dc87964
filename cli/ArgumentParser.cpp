// The shared command-line parser.
#include "cli/ArgumentParser.h"

#include <algorithm>

// Looks up the long name, because Parse stores every option under option->name even when the short
// form was typed; returns fallback when the option is absent.
std::string CParsedArguments::Value(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

// An empty valueName is what makes this a flag: Parse rejects "--name=value" for it and sets it to
// the empty string.
void CArgumentParser::AddFlag(const std::string& name, const std::string& help,
                              const std::string& shortName) {
    options_.push_back({name, shortName, "", help});
}

void CArgumentParser::AddOption(const std::string& name, const std::string& valueName,
                                const std::string& help, const std::string& shortName) {
    options_.push_back({name, shortName, valueName, help});
}

void CArgumentParser::AddPositional(const std::string& name, const std::string& help,
                                    bool required) {
    positionals_.push_back({name, help, required});
}

// Linear search in registration order, so the first option with a matching name wins. The
// non-empty check keeps options without a short form from matching on their empty shortName.
const CArgumentParser::COption* CArgumentParser::Find(const std::string& name) const {
    for (const COption& option : options_) {
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) {
            return &option;
        }
    }
    return nullptr;
}

bool CArgumentParser::Parse(const std::vector<std::string>& args, CParsedArguments& out,
                            std::string& error) const {
    // Reset first so that a reused result object carries nothing over from an earlier parse.
    out = CParsedArguments();
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option, and after "--" every argument is taken as a
        // positional.
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            // In stop mode the first positional and everything after it go to rest unparsed. For
            // example, {"encrypt-text", "--passes", "3"} gives all three in rest and leaves
            // positionals empty.
            if (stopAtPositional_) {
                out.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
                return true;
            }
            out.positionals.push_back(arg);
            continue;
        }
        // This is only reached while options are still open, so a second "--" is kept as a
        // positional.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, so later arguments and the required-positional check are never looked
        // at.
        if (arg == "--help" || arg == "-h") {
            out.helpRequested = true;
            return true;
        }
        // --name=value is only recognised for long options.
        std::string name = arg;
        std::string inlineValue;
        bool hasInlineValue = false;
        // Only a "--" argument is split. "-p=3" is looked up whole and fails as unknown;
        // "--passes=" gives an empty inline value.
        std::size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
            hasInlineValue = true;
        }
        const COption* option = Find(name);
        if (option == nullptr) {
            error = "unknown option '" + name + "'";
            return false;
        }
        // Flags skip the duplicate check, so repeating one only sets it again.
        if (option->valueName.empty()) {
            if (hasInlineValue) {
                error = "option '" + option->name + "' takes no value";
                return false;
            }
            out.Set(option->name, "");
            continue;
        }
        // Checked under the long name, so "-p 3 --passes 4" is also rejected.
        if (out.Has(option->name)) {
            error = "option '" + option->name + "' is given more than once";
            return false;
        }
        if (!hasInlineValue) {
            // The next argument is taken as the value even if it starts with '-', so "--passes -1"
            // gives "-1".
            if (i + 1 >= args.size()) {
                error = "option '" + option->name + "' needs a value (" + option->valueName + ")";
                return false;
            }
            inlineValue = args[++i];
        }
        out.Set(option->name, inlineValue);
    }
    // In stop mode, positional counts are not checked here.
    if (stopAtPositional_) {
        return true;
    }
    std::size_t required = static_cast<std::size_t>(
        std::count_if(positionals_.begin(), positionals_.end(),
                      [](const CPositional& positional) { return positional.required; }));
    // The name of the first missing positional is found by index. With two required positionals
    // and one given, it is positionals_[1]. This is correct only when required positionals were
    // added before optional ones.
    if (out.positionals.size() < required) {
        error = "missing argument " + positionals_[out.positionals.size()].name;
        return false;
    }
    // With RepeatLastPositional, surplus arguments are accepted without limit. Otherwise the first
    // surplus argument is named in the error.
    if (!repeatLastPositional_ && out.positionals.size() > positionals_.size()) {
        error = "unexpected argument '" + out.positionals[positionals_.size()] + "'";
        return false;
    }
    return true;
}

// Rows come in this order: positionals, then options in the order they were added, then the fixed
// help row. Every right column starts two spaces after the widest left column.
std::string CArgumentParser::OptionsHelp() const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CPositional& positional : positionals_) {
        rows.emplace_back(positional.name, positional.help);
    }
    for (const COption& option : options_) {
        std::string left =
            option.shortName.empty() ? option.name : option.shortName + ", " + option.name;
        if (!option.valueName.empty()) {
            left += " " + option.valueName;
        }
        rows.emplace_back(left, option.help);
    }
    rows.emplace_back("-h, --help", "show this help and exit");
    std::size_t width = 0;
    for (const auto& row : rows) {
        width = std::max(width, row.first.size());
    }
    std::string text;
    for (const auto& row : rows) {
        // With "-p, --passes N" (14 characters) as the widest row, "-h, --help" (10) gets 14 - 10
        // + 2 = 6 spaces of padding.
        text +=
            "  " + row.first + std::string(width - row.first.size() + 2, ' ') + row.second + "\n";
    }
    return text;
}
