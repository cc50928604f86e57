// A typed key/value store modelled on the registry. Keys and sub-keys hold
// values of three types (32-bit integers, texts, binary). Opening a key that
// does not exist fails; creating it is a separate call. Reading a value that is
// missing or has another type fails, as a registry read would; writes can fail.
//
// Roots: the user root is $XDG_CONFIG_HOME (default ~/.config) and the machine
// root the program folder's config/; QELMO_CONFIG_DIR moves them to
// $QELMO_CONFIG_DIR/user and $QELMO_CONFIG_DIR/machine. A key path starts with
// "Software" (any case), which stands for the root itself:
// "Software\Kavrith\Qelmo2" is <root>/Kavrith/Qelmo2. Each key is a folder
// holding its values in a file "values.reg", written atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::settings {

enum class Root { CurrentUser, LocalMachine };
enum class ValueType { None, Integer, Text, Binary };

// The folder that stands for "Software" under a root.
std::string rootDirectory(Root root);

class Key {
public:
    // Opens an existing key. nullopt when it does not exist, is not under
    // "Software", or its values cannot be read (`error` tells which).
    static std::optional<Key> open(Root root, std::string_view path, std::string* error = nullptr);
    // Opens a key, creating it and its parents when missing.
    static std::optional<Key> create(Root root, std::string_view path, std::string* error = nullptr);

    std::optional<Key> openSubKey(std::string_view name, std::string* error = nullptr) const;
    std::optional<Key> createSubKey(std::string_view name, std::string* error = nullptr) const;

    bool readInt(std::string_view name, int32_t& value) const;
    bool readText(std::string_view name, std::string& value) const;
    bool readBinary(std::string_view name, std::string& value) const;
    ValueType typeOf(std::string_view name) const;
    std::vector<std::string> valueNames() const;
    std::vector<std::string> subKeyNames() const;

    bool writeInt(std::string_view name, int32_t value, std::string* error = nullptr);
    bool writeText(std::string_view name, std::string_view value, std::string* error = nullptr);
    bool writeBinary(std::string_view name, std::string_view value, std::string* error = nullptr);
    bool deleteValue(std::string_view name, std::string* error = nullptr);

    const std::string& directory() const { return dir_; }

private:
    explicit Key(std::string dir) : dir_(std::move(dir)) {}
    struct Value {
        std::string name;
        ValueType type = ValueType::None;
        std::string data;  // integers as decimal text, texts and binary as bytes
    };
    bool load(std::vector<Value>& values, std::string* error) const;
    bool store(const std::vector<Value>& values, std::string* error) const;
    bool write(std::string_view name, ValueType type, std::string data, std::string* error);
    const Value* find(const std::vector<Value>& values, std::string_view name) const;

    std::string dir_;
};

// Deletes a key with its values and sub-keys; false when it could not.
bool deleteKey(Root root, std::string_view path, std::string* error = nullptr);

}  // namespace platform::settings
