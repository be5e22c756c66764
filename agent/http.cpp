/*
 * Turns a URL into the text of a GET request and, as the answer's bytes come in, decides whether
 * they form a whole response. The two entry points share no state: prepareHttpGet fills the
 * caller's HttpRequest, while readHttpResponse starts again from the first byte on every call and
 * so needs everything received so far. The head must be complete before its status line and length
 * are read, since bodyLength relies on its line ends.
 */
#include "http.h"

#include <string.h>

namespace {

// A head longer than this is no server of ours.
const size_t kLargestHead = 16384;

// The start must be given in lower case, since only the text is folded. The first mismatch ends
// the comparison, so a NUL or a line end in the text stops it there.
bool startsWithNoCase(const char* text, const char* start)
{
    for (; *start; ++text, ++start) {
        char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (c != *start)
            return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '.' || c == '-' || c == '_';
}

// The path as sent: what could end the request line or break it is %-encoded.
void appendPath(Buf& out, const char* path, size_t length)
{
    static const char hex[] = "0123456789ABCDEF";
    const unsigned char* end = reinterpret_cast<const unsigned char*>(path) + length;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); p < end; ++p) {
        // A space becomes %20 and the byte 0xE9 becomes %E9; a '%' passes unchanged, so escapes
        // already in the URL are not encoded twice.
        if (*p <= ' ' || *p >= 0x7F) {
            char escaped[3] = {'%', hex[*p >> 4], hex[*p & 15]};
            out.append(escaped, 3);
        } else {
            out.appendChar(static_cast<char>(*p));
        }
    }
}

// The offset just past the blank line that ends the head, or 0.
size_t headEnd(const char* data, size_t size)
{
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] != '\n')
            continue;
        if (data[i + 1] == '\n')
            return i + 2;
        if (data[i + 1] == '\r' && i + 2 < size && data[i + 2] == '\n')
            return i + 3;
    }
    return 0;
}

// "HTTP/" digit "." digit " " and three digits.
bool isStatusLine(const char* data, size_t size)
{
    return size >= 12 && memcmp(data, "HTTP/", 5) == 0 && isDigit(data[5]) && data[6] == '.' &&
           isDigit(data[7]) && data[8] == ' ' && isDigit(data[9]) && isDigit(data[10]) && isDigit(data[11]);
}

// The head's lines after the status line: the body's length when one is
// given (-1 when not), or false for a head that cannot be read.
bool bodyLength(const char* head, size_t size, long long& length)
{
    length = -1;
    const char* end = head + size;
    // headEnd found a line end within these bytes, so this memchr cannot return null.
    const char* line = static_cast<const char*>(memchr(head, '\n', size)) + 1;
    while (line < end) {
        const char* next = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        next = next ? next + 1 : end;
        if (startsWithNoCase(line, "transfer-encoding:"))
            return false;
        if (startsWithNoCase(line, "content-length:")) {
            const char* p = line + 15;
            while (*p == ' ' || *p == '\t')
                ++p;
            if (!isDigit(*p))
                return false;
            long long value = 0;
            for (; isDigit(*p); ++p) {
                value = value * 10 + (*p - '0');
                // Tested after each digit, so the value cannot overflow however many digits come:
                // 1048576 passes, 1048577 does not.
                if (value > static_cast<long long>(kLargestHttpBody))
                    return false;
            }
            while (*p == ' ' || *p == '\t' || *p == '\r')
                ++p;
            // Anything else after the number is refused, as is a second length that differs; the
            // same length repeated is accepted.
            if (*p != '\n' || (length >= 0 && length != value))
                return false;
            length = value;
        }
        line = next;
    }
    return true;
}

}  // namespace

bool prepareHttpGet(const char* url, HttpRequest& request)
{
    if (!startsWithNoCase(url, "http://"))
        return false;
    const char* authority = url + 7;
    const char* path = authority + strcspn(authority, "/?#");
    const char* hostEnd;
    const char* host = authority;
    if (*authority == '[') {  // an IPv6 address
        host = authority + 1;
        hostEnd = static_cast<const char*>(memchr(host, ']', static_cast<size_t>(path - host)));
        if (!hostEnd)
            return false;
        for (const char* p = host; p < hostEnd; ++p)
            if (!isDigit(*p) && !strchr("abcdefABCDEF:.", *p))
                return false;
    } else {
        hostEnd = host;
        // In user@host the scan stops at the '@', which the port check below then refuses.
        while (hostEnd < path && isHostChar(*hostEnd))
            ++hostEnd;
    }
    if (hostEnd == host)
        return false;
    const char* afterHost = hostEnd + (*authority == '[' ? 1 : 0);
    request.host.assign(host, static_cast<size_t>(hostEnd - host));
    if (afterHost == path) {
        request.port.assign("80");
    } else {
        // The colon and at most five digits, so port stays within 99999 and cannot overflow before
        // its range is checked.
        if (*afterHost != ':' || afterHost + 1 == path || path - afterHost > 6)
            return false;
        long port = 0;
        for (const char* p = afterHost + 1; p < path; ++p) {
            if (!isDigit(*p))
                return false;
            port = port * 10 + (*p - '0');
        }
        if (port < 1 || port > 65535)
            return false;
        request.port.assign(afterHost + 1, static_cast<size_t>(path - afterHost - 1));
    }

    request.text.assign("GET ");
    if (*path != '/')
        request.text.appendChar('/');
    // The fragment names a place in the page and is not sent.
    appendPath(request.text, path, strcspn(path, "#"));
    // The checks above leave no space or line end in the authority, so it goes into the Host line
    // as the URL wrote it, brackets and port included.
    request.text.append(" HTTP/1.0\r\nHost: ").append(authority, static_cast<size_t>(path - authority));
    // The answer of this moment, never a copy kept on the way.
    request.text.append("\r\nUser-Agent: TessaronAgent\r\nAccept: */*\r\nPragma: no-cache\r\n\r\n");
    return true;
}

HttpState readHttpResponse(const char* data, size_t size, bool closed, Buf& body)
{
    // Only the bytes that have come are compared: "HT" may still become a response, while a wrong
    // first byte fails at once.
    if (memcmp(data, "HTTP/", size < 5 ? size : 5) != 0)
        return HTTP_BAD;
    size_t head = headEnd(data, size < kLargestHead ? size : kLargestHead);
    if (!head)
        return closed || size >= kLargestHead ? HTTP_BAD : HTTP_PARTIAL;
    long long length;
    if (!isStatusLine(data, head) || !bodyLength(data, head, length))
        return HTTP_BAD;
    size_t received = size - head;
    // Bytes beyond the stated length are left out of body, and a length of 0 is complete as soon
    // as the head is.
    if (length >= 0 && received >= static_cast<size_t>(length)) {
        body.assign(data + head, static_cast<size_t>(length));
        return HTTP_COMPLETE;
    }
    if (received > kLargestHttpBody || (closed && length >= 0))
        return HTTP_BAD;
    // Without a stated length only the close marks the body's end.
    if (!closed)
        return HTTP_PARTIAL;
    body.assign(data + head, received);
    return HTTP_COMPLETE;
}
