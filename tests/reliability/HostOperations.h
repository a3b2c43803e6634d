// The 62 interface operations as the host reaches them: by position in the
// object's table, through plain function pointers, with random arguments.
#pragma once

#include <string>
#include <vector>

namespace reliability {

class RandomHost;

struct HostOperation {
    int number;  // position in the table, from 1
    const char* name;
    // Makes the call; returns a complaint when an answer breaks what every
    // object promises (the defaults of the reserved operations, the host
    // properties the factory set), otherwise "".
    std::string (*call)(RandomHost& host, void* object);
};

// All 62, in table order.
const std::vector<HostOperation>& hostOperations();

}  // namespace reliability
