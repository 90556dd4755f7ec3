/*
 * Checks which code and message the login API gives for several kinds of scripted reply, and which
 * credentials a request receives. A test sets the server's answer for a path, then hands the
 * call's task to `finish`, which runs the event loop until the task is ready. The fixture's
 * members build on each other, so their order matters: the scope takes the clock, the client the
 * scope, and the API the client.
 */
#include "client/ostrel_api/ostrel_app_api.h"
#include "tests/client/support/event_loop.h"
#include "tests/client/support/fake_clock.h"
#include "tests/client/support/scripted_server.h"

namespace tarvikvpn::testing {
namespace {

struct AuthApiTest : ::testing::Test {
  EventLoop eventLoop;
  ScriptedServer server;
  FakeClock clock;
  TaskScope tasks{clock};
  HttpClient http{tasks};
  api::AuthApi api = api::OstrelAppApi{http, server.url()}.getAuthApi();
};

TEST_F(AuthApiTest, StatusAndContentTypeDecideTheCode) {
  const struct {
    Answer answer;
    const char* code;
    const char* message;
  } cases[] = {
      {{.status = 500}, "100", "Request failed: "},
      {{"<html>"}, "100", "Request failed: "},
      {{.contentType = "text/html"}, "102", "Deserialize response data failed: Deserializing '"},
      {{"{}", 200, "application/problem+json; charset=utf-8"}, "102", "Deserialize response data failed: "},
      {{""}, "103", "Empty HTTP Response data"},
      {Answer::success("null"), "104", "Empty ApiResult data"},
  };
  for (const auto& [answer, code, message] : cases) {
    server.answers["/login"] = answer;
    const auto reply = finish(api.login({}));
    ASSERT_FALSE(reply);
    EXPECT_FALSE(reply.error().isErrorResponse);
    EXPECT_EQ(reply.error().code, code);
    EXPECT_TRUE(reply.error().message->startsWith(message)) << reply.error().toString().toStdString();
  }
}

TEST_F(AuthApiTest, PassesOnRefusalsAndNeedsNoDataWhereItGivesNone) {
  server.answers["/status"] = Answer::refusal("2006", "banned");
  EXPECT_EQ(finish(api.status({})).error(), (api::ApiException{true, "2006", "banned"}));
  // A refusal with no code or message still counts as an error response, with both left at their
  // defaults.
  server.answers["/status"] = {R"({"success":false})"};
  EXPECT_EQ(finish(api.status({})).error(), api::ApiException{true});

  // No answer is set for these two calls, so the server sends a default one. Both succeed, the
  // second with an empty optional.
  EXPECT_TRUE(finish(api.changePassword({})));
  EXPECT_FALSE(finish(api.regist({})).value().has_value());
  // The server stores the head in lower case, so what is sought must be lower case too.
  const QString head = server.waitFor("/changepassword").head;
  EXPECT_TRUE(head.contains("content-type: application/json") && !head.contains("authorization"));
}

TEST_F(AuthApiTest, TouchesNoLocalFile) {
  EXPECT_FALSE(finish(http.send({.method = HttpRequest::Method::get, .url = "file:///etc/passwd"})));
}

TEST(AuthInterceptors, AddOnlyTheCredentialsThatAreAskedFor) {
  const api::AuthInterceptors held{
      .oauthTokens = {{"o", "1"}}, .bearerTokens = {{"b", "2"}}, .apiKeys = {{"q", "a&b"}, {"h", "4"}}};
  HttpRequest request{.url = "/x"};
  held.apply({{"http", "bearer", "unknown"},
              {"http", "bearer", "b"},
              {"http", "basic", "o"},
              {"apiKey", "", "q", "query", "key"},
              {"apiKey", "", "h", "header", "X-Key"}},
             request);
  // The `&` in the key becomes `%26`, or it would start another query parameter. The unknown name
  // and the `basic` scheme add nothing.
  EXPECT_EQ(request.url, "/x?key=a%26b");
  EXPECT_EQ(request.headers, (decltype(request.headers){{"Authorization", "Bearer 2"}, {"X-Key", "4"}}));
}

}  // namespace
}  // namespace tarvikvpn::testing
