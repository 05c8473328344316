#pragma once
// A record's time value as the views show it: local civil time, "%d-%m-%Y %H:%M:%S".

#include <cstdint>
#include <string>

std::string TimeText(int64_t time);
