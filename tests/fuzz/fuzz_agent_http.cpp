// The agent's reading of an HTTP response over arbitrary bytes: after the
// server's close a response is whole or bad, never waiting for more; a body
// is what follows the head, 1 MiB at most; and a response that is whole in
// its first part gives the same body when the rest has come too.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "http.h"

namespace {

// Where the body starts: after the first empty line.
size_t bodyStart(const char* data, size_t size)
{
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] == '\n' && data[i + 1] == '\n')
            return i + 2;
        if (data[i] == '\n' && data[i + 1] == '\r' && i + 2 < size && data[i + 2] == '\n')
            return i + 3;
    }
    return size;
}

void readsAsHttp(const char* data, size_t size)
{
    Buf whole;
    HttpState state = readHttpResponse(data, size, true, whole);
    if (state == HTTP_PARTIAL)
        abort();  // after the close nothing more can come
    size_t start = bodyStart(data, size);
    if (state == HTTP_COMPLETE && (whole.size() > kLargestHttpBody || whole.size() > size - start ||
                                   memcmp(whole.c_str(), data + start, whole.size()) != 0))
        abort();
    // The first part, still open: when it is whole already, the rest changes nothing.
    size_t part = size / 2;
    Buf early, later;
    if (readHttpResponse(data, part, false, early) == HTTP_COMPLETE &&
        (readHttpResponse(data, size, false, later) != HTTP_COMPLETE || later.size() != early.size() ||
         memcmp(later.c_str(), early.c_str(), early.size()) != 0))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readsAsHttp(reinterpret_cast<const char*>(data), size);
    return 0;
}
