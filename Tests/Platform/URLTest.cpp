#include "Platform/URL.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tarn;

static std::string textOf(std::string_view text) {
  const auto url = URL::fromString(text);
  return url ? url->absoluteString() : "(none)";
}

TEST(URLTest, EncodesCharactersThatAURLMayNotContain) {
  for (const auto& [text, encoded] : std::vector<std::pair<std::string, std::string>>{
           {"http://a.com/p?q=1&r=2#f", "http://a.com/p?q=1&r=2#f"},
           {"\n\t  http://a.com/p \r\n", "http://a.com/p"},
           {"HTTPS://A.com/P", "https://A.com/P"},
           {"http://a.com/a b", "http://a.com/a%20b"},
           {"http://a.com/a\r\n\tb", "http://a.com/a%0D%0A%09b"},
           {"http://a.com/?c=[CACHEBUSTING]&x={X}", "http://a.com/?c=%5BCACHEBUSTING%5D&x=%7BX%7D"},
           {"http://a.com/\"<>\\^`|'", "http://a.com/%22%3C%3E%5C%5E%60%7C'"},
           {"http://a.com/%41%zz%4", "http://a.com/%41%25zz%254"},
           {"http://a.com/é?ü=😀", "http://a.com/%C3%A9?%C3%BC=%F0%9F%98%80"},
           {"http://a.com?q?r", "http://a.com?q?r"},
           {"http://a.com/#a#b", "http://a.com/#a%23b"},
           {"http://a.com/p#", "http://a.com/p#"},
           {std::string("http://a.com/\0\x7f", 15), "http://a.com/%00%7F"},
           {"http://us er:p@ss@a.com/", "http://us%20er:p%40ss@a.com/"},
           {"http://good.com\\@evil.com/", "http://good.com%5C@evil.com/"},
           {"http://bücher.example/", "http://xn--bcher-kva.example/"},
           {"data:text/plain,a b", "data:text/plain,a%20b"},
           {"urn:a:b", "urn:a:b"}}) {
    EXPECT_EQ(textOf(text), encoded) << text;
    EXPECT_EQ(textOf(encoded), encoded) << "encoded again";
  }
}

TEST(URLTest, RejectsTextsThatAreNotURLs) {
  std::istringstream words(
      "/relative/path //a.com/p www.a.com/p :x 1http://a.com http http: http:a.com http:/a.com http:// "
      "http:///p https://?q http://:80/ http://u@/ foo://:80 http://a.com:x/ http://a.com:65536/ "
      "http://a.com:-1/ "
      "http://a.com:80:90/ http://a.com:99999999999999999999/ http://[HOST]/p http://{host}/p http://[::1/ "
      "http://::1/ http://[::1]x/ http://[::1%25eth0]/ http://a%2ecom/ http://a\\b/ http://\xff/ "
      "http://a.com/\xc3\x28 http://a.com/\xed\xa0\x80 http://é\u202e.com/");
  for (std::string text; words >> text;) EXPECT_EQ(textOf(text), "(none)") << text;
  for (const char* text : {"", " \n", "a sentence like this", "ht tp://a.com", "http://a b/"})
    EXPECT_EQ(textOf(text), "(none)") << text;
  EXPECT_EQ(textOf(std::string("http://[::1\0]/", 14)), "(none)");
}

TEST(URLTest, ReturnsItsParts) {
  using Row = std::tuple<const char*, const char*, const char*, std::optional<int>, const char*>;
  for (const auto& [text, scheme, host, port, origin] : std::vector<Row>{
           {"HTTP://A.Com/p:1", "http", "A.Com", std::nullopt, "http://a.com:80"},
           {"https://a.com?x@y:1", "https", "a.com", std::nullopt, "https://a.com:443"},
           {"https://u:p@a.com:8443#f", "https", "a.com", 8443, "https://a.com:8443"},
           {"http://a.com:/p", "http", "a.com", std::nullopt, "http://a.com:80"},
           {"http://a.com:00080/", "http", "a.com", 80, "http://a.com:80"},
           {"http://a.com:0/", "http", "a.com", 0, "http://a.com:0"},
           {"http://[2001:DB8::1]:8080/", "http", "[2001:DB8::1]", 8080, "http://[2001:db8::1]:8080"},
           {"http://127.0.0.1:1/", "http", "127.0.0.1", 1, "http://127.0.0.1:1"},
           {"rtp+x://h:9/", "rtp+x", "h", 9, "rtp+x://h:9"},
           {"file:///p", "file", "", std::nullopt, "file://"},
       }) {
    const auto url = URL::fromString(text);
    ASSERT_TRUE(url.has_value()) << text;
    EXPECT_EQ(std::tuple(url->scheme(), url->host(), url->port(), url->origin()),
              std::tuple(scheme, host, port, origin))
        << text;
  }
}

TEST(URLTest, ReadsHugeTextsInLinearTime) {
  const std::string noise(1'000'000, '[');
  EXPECT_EQ(textOf("http://a.com/" + noise).size(), 13 + 3 * noise.size());
  EXPECT_EQ(textOf("http://" + noise), "(none)");
  EXPECT_EQ(textOf("http://" + std::string(1'000'000, '@')), "(none)");
  std::string accents;
  for (int i = 0; i < 200'000; ++i) accents += "é.";
  EXPECT_EQ(textOf("http://" + accents + "/"), "(none)");
}
