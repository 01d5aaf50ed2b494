// The generated list of embedded image files, closed by an entry of id 0.
#pragma once

#include <stddef.h>

struct EmbeddedResource {
    int id;
    const unsigned char* bytes;
    const size_t* size;
};

extern const EmbeddedResource embeddedResources[];
