#pragma once

#include <string>
#include <string_view>

namespace server::fuzz {

// Feeds any bytes to the server as one request from a client: parsed as the server parses it
// (header and body limits, each upload kind held to its own limit), then answered by the
// server against a data folder of its own. The answer must be one the server gives on purpose,
// never an internal error; the folder must hold only files the server stores; the served name
// list must read as one and hold no more than the listed names. Returns an empty string when
// all hold, else what went wrong.
std::string CheckRequest(std::string_view bytes);

}  // namespace server::fuzz
