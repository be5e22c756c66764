// The Tessaron server's agent page served by the JDK's own HTTP server
// (com.sun.net.httpserver), so that the tray agent's end-to-end tests meet
// a server that is not ours.
//
//     java AgentPage REPLIES LOG
//
// It listens on a free port of 127.0.0.1 and prints that port on its first
// line of standard output. It ends when its standard input closes.
//
// REPLIES is a UTF-8 file of lines "KIND BODY". KIND is status (the page
// without a query) or the command of a request "?cmd=KIND" (startup, info,
// PASSTHRU, ACTIVE); BODY is the reply body, written with the escapes \r \n
// \t and \\. The lines of one kind answer its requests in turn; the last one
// goes on answering. A kind without a line, or any other page, answers 404.
// The status reply goes out with its length, the poll replies in chunks, as
// a page that streams its output would send them.
//
// Under /old/ every page answers 302 with a Location to the same page and
// query without the /old prefix: a server whose pages have moved.
//
// LOG gets one line per request: its path and query as they arrived.
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;

import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public class AgentPage {
    static final String PAGE = "/tessaron/agent.jsp";
    static final String MOVED = "/old";

    static final Map<String, List<String>> replies = new HashMap<>();
    static PrintStream log;

    public static void main(String[] args) throws IOException {
        if (args.length != 2) {
            System.err.println("usage: java AgentPage REPLIES LOG");
            System.exit(2);
        }
        for (String line : Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8)) {
            if (line.isEmpty())
                continue;
            int space = line.indexOf(' ');
            String kind = space < 0 ? line : line.substring(0, space);
            String body = space < 0 ? "" : unescape(line.substring(space + 1));
            replies.computeIfAbsent(kind, k -> new ArrayList<>()).add(body);
        }
        log = new PrintStream(Files.newOutputStream(Paths.get(args[1])), true, "UTF-8");

        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext(PAGE, AgentPage::agentPage);
        server.createContext(MOVED + "/", AgentPage::moved);
        server.start();
        System.out.println(server.getAddress().getPort());
        System.out.flush();

        while (System.in.read() != -1) {
        }
        server.stop(0);
        System.exit(0);
    }

    static void agentPage(HttpExchange exchange) throws IOException {
        logRequest(exchange);
        String query = exchange.getRequestURI().getRawQuery();
        String kind = null;
        // A context takes every path it begins: /tessaron/agent.jspx lands here too.
        if (exchange.getRequestURI().getRawPath().equals(PAGE))
            kind = query == null ? "status" : query.startsWith("cmd=") ? query.substring(4) : null;
        String body = kind == null ? null : next(kind);
        if (body == null) {
            send(exchange, 404, "<html><body>Not found</body></html>", false);
        } else {
            send(exchange, 200, body, !kind.equals("status"));
        }
    }

    static void moved(HttpExchange exchange) throws IOException {
        logRequest(exchange);
        String target = exchange.getRequestURI().getRawPath().substring(MOVED.length());
        String query = exchange.getRequestURI().getRawQuery();
        exchange.getResponseHeaders().set("Location", query == null ? target : target + "?" + query);
        exchange.sendResponseHeaders(302, -1);
        exchange.close();
    }

    static synchronized String next(String kind) {
        List<String> queue = replies.get(kind);
        if (queue == null)
            return null;
        return queue.size() > 1 ? queue.remove(0) : queue.get(0);
    }

    static synchronized void logRequest(HttpExchange exchange) {
        log.println(exchange.getRequestURI().toString());
    }

    static void send(HttpExchange exchange, int code, String text, boolean chunked) throws IOException {
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        exchange.getResponseHeaders().set("Content-Type", "text/plain; charset=UTF-8");
        // 0 asks the JDK server for chunks, -1 for no body at all.
        exchange.sendResponseHeaders(code, chunked ? 0 : bytes.length == 0 ? -1 : bytes.length);
        try (OutputStream out = exchange.getResponseBody()) {
            out.write(bytes);
        }
    }

    static String unescape(String text) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '\\' && i + 1 < text.length()) {
                char e = text.charAt(++i);
                switch (e) {
                    case 'r': c = '\r'; break;
                    case 'n': c = '\n'; break;
                    case 't': c = '\t'; break;
                    default: c = e; break;
                }
            }
            out.append(c);
        }
        return out.toString();
    }
}
