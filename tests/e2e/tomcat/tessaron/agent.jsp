<%@ page contentType="text/plain; charset=UTF-8" trimDirectiveWhitespaces="true"
    import="java.nio.charset.StandardCharsets,java.nio.file.Files,java.nio.file.Path,java.nio.file.Paths" %><%
    // The Tessaron server's agent page as the tests script it: each kind of
    // request (status for the page alone, else the command of "?cmd=")
    // answers what the file WEB-INF/answers/<kind> says:
    //   reply BODY   BODY as the reply (200)
    //   fail         an error the page does not handle: the container answers
    //                500 with the application's error page, error.jsp
    //   page         the error page's own text, as a 200 answer
    //   unavailable  503, as while the webapp is being redeployed
    //   hold S REST  holds the request S seconds, then answers as REST says
    // A kind without a file answers an empty reply.
    String command = request.getParameter("cmd");
    String kind = command == null ? "status" : command;
    Path file = Paths.get(application.getRealPath("/WEB-INF/answers"), kind);
    String answer = Files.isRegularFile(file) ? new String(Files.readAllBytes(file), StandardCharsets.UTF_8) : "reply ";
    if (answer.startsWith("hold ")) {
        String[] words = answer.split(" ", 3);
        Thread.sleep(Long.parseLong(words[1]) * 1000);
        answer = words.length > 2 ? words[2] : "reply ";
    }
    if (answer.startsWith("unavailable")) {
        response.sendError(503);
        return;
    }
    if (answer.startsWith("fail"))
        throw new IllegalStateException("the answer for " + kind + " is a failure");
    if (answer.startsWith("page")) {
        request.getRequestDispatcher("/error.jsp").include(request, response);
        return;
    }
    out.print(answer.substring(Math.min(answer.length(), "reply ".length())));
%>
