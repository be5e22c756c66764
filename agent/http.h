// The agent's HTTP exchange with the server, apart from the sockets: where a
// URL points, the request to send there, and the reading of the response.
//
// The agent speaks HTTP/1.0, so the server ends its answer by closing the
// connection or says its length; no proxy is asked and no copy is kept.
#pragma once

#include <stddef.h>

#include "buf.h"

// A status or poll reply is a few fields; a body beyond this is no reply.
const size_t kLargestHttpBody = 1 << 20;

struct HttpRequest {
    Buf host;  // a name or an IPv4 address, or an IPv6 address without its brackets
    Buf port;  // its digits; "80" when the URL names none
    Buf text;  // the request to send, head and all
};

// Splits an "http://host[:port][/path]" URL (the scheme and host in any
// case) and composes its GET. False for any other scheme, an empty host, a
// host with characters no host name has, or a port that is not 1 to 65535.
// Spaces, control characters and bytes beyond ASCII in the path are sent
// %-encoded, so no URL can add a line to the request.
bool prepareHttpGet(const char* url, HttpRequest& request);

enum HttpState { HTTP_PARTIAL, HTTP_COMPLETE, HTTP_BAD };

// Reads the response received so far; closed says the server has closed the
// connection. Once the response is whole, body holds its body, whatever the
// status (an error page is a body too). A response that is not HTTP, that is
// cut short of its length, whose head or body is too large, or whose body
// is sent in a transfer coding, is HTTP_BAD.
HttpState readHttpResponse(const char* data, size_t size, bool closed, Buf& body);
