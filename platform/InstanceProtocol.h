#pragma once

#include "platform/InstanceChannel.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace malvory::instance_protocol {

// What both backends' channels say, one line each: the client asks ("show"/"record"), the instance says it will
// act ("ok"), and the client confirms ("go"); the instance acts only on the confirmation.

// A slow or silent peer cannot hold the channel longer than this, in all.
constexpr auto kPeerDeadline = std::chrono::milliseconds(1000);
// All a client waits: to be let in, for the answer and to confirm, together.
constexpr auto kClientDeadline = std::chrono::milliseconds(3000);
constexpr std::size_t kMaxMessageBytes = 64;
constexpr std::string_view kAcknowledgement = "ok\n";
constexpr std::string_view kConfirmation = "go\n";

// The client's request, line feed included.
inline std::string RequestLine(InstanceMessage message)
{
    return message == InstanceMessage::Record ? "record\n" : "show\n";
}

// The request a line asks for, with or without its line feed; nothing for any other line.
inline std::optional<InstanceMessage> ParseRequest(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (line == "show")
        return InstanceMessage::Show;
    if (line == "record")
        return InstanceMessage::Record;
    return std::nullopt;
}

} // namespace malvory::instance_protocol
