/*
 * Checks the two halves of the agent's small HTTP client without a network. prepareHttpGet turns a
 * URL into host, port and the full request text, or refuses it. readHttpResponse is given all
 * bytes received so far and whether the server has closed, and answers that the response is whole,
 * still partial or bad.
 */
#include <gtest/gtest.h>

#include <string>

#include "http.h"

namespace {

using namespace std::string_literals;

// Stands between the request target and the Host value; kEnd follows that value and closes the
// headers with the empty line.
const std::string kTail = " HTTP/1.0\r\nHost: ";
const std::string kEnd = "\r\nUser-Agent: TessaronAgent\r\nAccept: */*\r\nPragma: no-cache\r\n\r\n";

TEST(PrepareHttpGet, SplitsTheUrlAndComposesTheRequest)
{
    struct Case {
        const char* url;
        const char* host;
        const char* port;
        std::string request;
    };
    // A missing port becomes 80 and stays out of the Host header, while a given one is repeated
    // there. An IPv6 host loses its brackets for connecting but keeps them in the header. A query
    // right after the host gets a slash in front, and a fragment is dropped. Bytes that a request
    // line cannot carry are escaped, so a space becomes %20 and 0xE9 becomes %E9.
    const Case cases[] = {
        {"http://localhost:8080/tessaron/agent.jsp?cmd=info", "localhost", "8080",
         "GET /tessaron/agent.jsp?cmd=info" + kTail + "localhost:8080" + kEnd},
        {"HTTP://Server.Example/", "Server.Example", "80", "GET /" + kTail + "Server.Example" + kEnd},
        {"http://127.0.0.1", "127.0.0.1", "80", "GET /" + kTail + "127.0.0.1" + kEnd},
        {"http://h?cmd=info", "h", "80", "GET /?cmd=info" + kTail + "h" + kEnd},
        {"http://[::1]:8080/a#part", "::1", "8080", "GET /a" + kTail + "[::1]:8080" + kEnd},
        // nothing in the path can end the request line or add a header
        {"http://h/a b\r\nX-Evil: 1\xE9", "h", "80", "GET /a%20b%0D%0AX-Evil:%201%E9" + kTail + "h" + kEnd},
    };
    for (const Case& c : cases) {
        HttpRequest r;
        ASSERT_TRUE(prepareHttpGet(c.url, r)) << c.url;
        EXPECT_STREQ(r.host.c_str(), c.host) << c.url;
        EXPECT_STREQ(r.port.c_str(), c.port) << c.url;
        EXPECT_EQ(r.text.c_str(), c.request) << c.url;
    }
}

TEST(PrepareHttpGet, RefusesWhatIsNoHttpUrl)
{
    // The ports straddle the valid range, with 0 just below it and 65536 just above; an empty port
    // is refused and does not fall back to 80.
    for (const char* url : {"", "https://h/", "ftp://h/", "http://", "http:///a", "http://:80/", "http://h:/",
                            "http://h:0/", "http://h:65536/", "http://h:8o/", "http://user@h/", "http://h\r\nX: 1/",
                            "http://[::1/", "http://[h]/", "C:\\tessaron.exe"}) {
        HttpRequest r;
        EXPECT_FALSE(prepareHttpGet(url, r)) << url;
    }
}

// The response read in one piece, with the server's close or without.
std::pair<HttpState, std::string> read(const std::string& data, bool closed)
{
    Buf body;
    HttpState state = readHttpResponse(data.data(), data.size(), closed, body);
    // Built with its length, because a body may hold a NUL, as the a\0b case does.
    return {state, std::string(body.c_str(), body.size())};
}

TEST(ReadHttpResponse, GivesTheBodyOnceItIsWhole)
{
    struct Case {
        std::string data;
        bool closed;
        HttpState state;
        std::string body;
    };
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // With a length of 3, the body 1*2*3 is cut to 1*2; without a length, the server's close alone
    // completes it. A length of 1000 with 9 bytes there is partial while the connection is open
    // and bad once it closes. Bodies and headers that grow too large are refused before the close,
    // so a server cannot keep the agent collecting.
    const Case cases[] = {
        {ok + "Content-Length: 5\r\n\r\n1*2*3", false, HTTP_COMPLETE, "1*2*3"},
        {ok + "content-length:  3 \r\n\r\n1*2*3", false, HTTP_COMPLETE, "1*2"},  // what lies beyond is not the body
        {ok + "Content-Type: text/plain\r\n\r\n1*2*", false, HTTP_PARTIAL, ""},  // the close ends it
        {ok + "Content-Type: text/plain\r\n\r\n1*2*", true, HTTP_COMPLETE, "1*2*"},
        {"HTTP/1.0 500 Internal Error\n\n**********", true, HTTP_COMPLETE, "**********"},
        {ok + "\r\n" + "a\0b"s, true, HTTP_COMPLETE, "a\0b"s},
        {ok + "Content-Length: 0\r\n\r\n", false, HTTP_COMPLETE, ""},
        {"HTTP/1.0 200 OK\r\nContent-Len", false, HTTP_PARTIAL, ""},
        {"HTT", false, HTTP_PARTIAL, ""},
        // cut short, not HTTP, or not to be read by the agent
        {"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n1*2*3*UPD", false, HTTP_PARTIAL, ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n1*2*3*UPD", true, HTTP_BAD, ""},
        {"HTTP/1.0 200 OK\r\nContent-Len", true, HTTP_BAD, ""},
        {"", true, HTTP_BAD, ""},
        {"\x00\xff garbage \r\n\r\n*UPDATE*"s, false, HTTP_BAD, ""},
        {"HTTP/1.0 OK\r\n\r\n1*2", true, HTTP_BAD, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n3\r\n1*2\r\n0\r\n\r\n", true, HTTP_BAD, ""},
        {ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n1*2", true, HTTP_BAD, ""},
        {ok + "Content-Length: -1\r\n\r\n1*2", true, HTTP_BAD, ""},
        {ok + "Content-Length: 2000000\r\n\r\n1*2", false, HTTP_BAD, ""},
        {ok + "\r\n" + std::string(kLargestHttpBody + 1, 'x'), false, HTTP_BAD, ""},
        {ok + "X: " + std::string(20000, 'x'), false, HTTP_BAD, ""},
    };
    for (const Case& c : cases) {
        auto got = read(c.data, c.closed);
        EXPECT_EQ(got.first, c.state) << c.data.substr(0, 60);
        // The body counts just for a complete response; the empty strings in the other rows are
        // not compared.
        if (c.state == HTTP_COMPLETE) {
            EXPECT_EQ(got.second, c.body) << c.data.substr(0, 60);
        }
    }
}

}  // namespace
