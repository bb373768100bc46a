#include "console/ReplyReader.h"

namespace vantrel {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::optional<std::string> readItem(std::string_view reply) {
    std::size_t at = 0;
    while (at < reply.size() && isSeparator(reply[at])) ++at;
    if (at < reply.size() && reply[at] == '"') {
        std::size_t close = reply.find('"', at + 1);
        if (close == std::string_view::npos) return std::string(reply.substr(at + 1));
        for (std::size_t rest = close + 1; rest < reply.size(); ++rest) {
            if (!isSeparator(reply[rest])) return std::nullopt;
        }
        return std::string(reply.substr(at + 1, close - at - 1));
    }
    std::string_view item = reply.substr(at);
    if (item.find(',') != std::string_view::npos) return std::nullopt;
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    return std::string(item);
}

}  // namespace vantrel
