<%@ page isErrorPage="true" contentType="text/html; charset=UTF-8" trimDirectiveWhitespaces="true" %><!DOCTYPE html>
<html><head><title>Tessaron - Error</title>
<style>
/* The page's layout */ h1 { color: #525D76; }
/*UPDATE*/ p { margin: 0; }
/* Maintenance */ b { color: red; }
</style></head>
<body><h1>HTTP Status 500 - Internal Server Error</h1><p>The server could not answer the request.</p></body></html>
