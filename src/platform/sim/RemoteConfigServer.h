#pragma once
// The simulated remote-configuration server: the values it hands out on the next fetch. It lives
// outside the app (the scenario driver owns it and lists it in the services table of every launch),
// so its values outlast a kill and a relaunch.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class RemoteConfigServer {
public:
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    std::optional<std::string> Get(std::string_view key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }
    void Clear() { values_.clear(); }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace Engine
