#include "platform/engine/Inspector.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Engine {

namespace {
std::map<std::string, StaticInspection::InspectFn, std::less<>>& Statics() {
    static std::map<std::string, StaticInspection::InspectFn, std::less<>> table;
    return table;
}
}  // namespace

void StaticInspection::Register(std::string className, InspectFn inspect) {
    Statics()[std::move(className)] = std::move(inspect);
}

void StaticInspection::Unregister(std::string_view className) {
    auto& table = Statics();
    if (auto it = table.find(className); it != table.end()) table.erase(it);
}

const StaticInspection::InspectFn* StaticInspection::Find(std::string_view className) {
    auto& table = Statics();
    auto it = table.find(className);
    return it == table.end() ? nullptr : &it->second;
}

void StaticInspection::Clear() { Statics().clear(); }

std::string_view ClassNameOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::string> cache;
    auto it = cache.find(std::type_index(type));
    if (it != cache.end()) return it->second;
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Drop template arguments and namespaces: "Tesslin::GameManager" → "GameManager".
    if (auto angle = full.find('<'); angle != std::string::npos) full.resize(angle);
    if (auto colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return cache.emplace(std::type_index(type), std::move(full)).first->second;
}

std::optional<double> ParseNumber(std::string_view text) {
    if (text == "true") return 1.0;
    if (text == "false") return 0.0;
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const char* begin = text.data();
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace Engine
