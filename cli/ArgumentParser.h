// The command-line parser shared by every command: flags, options with values, positionals,
// "--help", and usage errors that the caller turns into exit status 2.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// What a parse found. Options are looked up by their long name ("--passes").
class CParsedArguments {
public:
    bool helpRequested = false;
    std::vector<std::string> positionals;
    // Arguments after the first positional when the parser stops there (global options).
    std::vector<std::string> rest;

    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    // The option's value, or fallback when it was not given.
    std::string Value(const std::string& name, const std::string& fallback = "") const;
    void Set(const std::string& name, const std::string& value) { values_[name] = value; }

private:
    std::map<std::string, std::string> values_;
};

class CArgumentParser {
public:
    // usage: the synopsis after the program name, e.g. "encrypt-text [OPTIONS] PASSWORD-SOURCE".
    explicit CArgumentParser(std::string usage = "") : usage_(std::move(usage)) {}

    // --name (and -x when shortName is given) without a value. Repeating it is harmless.
    void AddFlag(const std::string& name, const std::string& help,
                 const std::string& shortName = "");
    // --name VALUE, --name=VALUE (and -x VALUE). Giving it twice is a usage error.
    void AddOption(const std::string& name, const std::string& valueName, const std::string& help,
                   const std::string& shortName = "");
    // Positionals are matched in the order they are added; required ones must come first.
    void AddPositional(const std::string& name, const std::string& help, bool required = true);
    // Parse only up to the first positional and leave it and everything after it in rest.
    void StopAtFirstPositional() { stopAtPositional_ = true; }
    // The last positional may be given any number of times ("N...").
    void RepeatLastPositional() { repeatLastPositional_ = true; }

    // False with a one-line reason in error on a usage error. "--help" or "-h" stops the parse
    // with helpRequested set. "--" ends the options; a lone "-" is a positional.
    bool Parse(const std::vector<std::string>& args, CParsedArguments& out,
               std::string& error) const;

    const std::string& Usage() const { return usage_; }
    // The option and positional list for help texts, one aligned line each.
    std::string OptionsHelp() const;

private:
    struct COption {
        std::string name;
        std::string shortName;
        std::string valueName;  // empty for flags
        std::string help;
    };
    struct CPositional {
        std::string name;
        std::string help;
        bool required;
    };

    const COption* Find(const std::string& name) const;

    std::string usage_;
    std::vector<COption> options_;
    std::vector<CPositional> positionals_;
    bool stopAtPositional_ = false;
    bool repeatLastPositional_ = false;
};
