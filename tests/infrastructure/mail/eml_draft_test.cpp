/*
 * Checks the message files written as mail drafts by reading them back with a separate MIME
 * reader, and checks where drafts are stored and when they are opened. The fixture redirects the
 * user's home to a temporary folder and replaces the draft opener with one that records paths, so
 * no mail program starts. Some cases work on the composed text alone; others go through
 * OutlookMailer and look at the resulting files. The latter are skipped on Windows, where no such
 * files are made.
 */
#include "infrastructure/mail/eml_draft.h"

#include <gtest/gtest.h>

#include "infrastructure/mail/mime_reader.h"
#include "infrastructure/mail/mime_text.h"
#include "infrastructure/mail/outlook_mailer.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Holds each byte value once, then mixed line breaks and non-ASCII text, so any newline conversion
// or loss of 8-bit data in an attachment shows up.
std::string all_bytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + "\r\n\n\r конец";
}

class EmlDraftTest : public ::testing::Test {
 protected:
  EmlDraftTest() {
    // The opener captures this and is held outside the fixture, so the destructor must remove it
    // before the fixture goes away.
    mail::set_draft_opener([this](const stdfs::path& draft) { opened.push_back(draft); });
  }
  ~EmlDraftTest() override { mail::set_draft_opener(nullptr); }

  std::vector<stdfs::path> drafts() const {
    std::vector<stdfs::path> found;
    // The iteration order is unspecified, so callers sort before indexing. The iterator throws if
    // the folder does not exist.
    for (const auto& entry : stdfs::directory_iterator(home / "Documents")) found.push_back(entry.path());
    return found;
  }

  test::TempDir home{"velto-mail"};
  // USERPROFILE takes precedence over HOME when the documents folder is chosen, so it has to be
  // absent for the temporary home to take effect.
  test::ScopedEnv no_profile{"USERPROFILE", std::nullopt};
  test::ScopedEnv home_env{"HOME", home.path().string()};
  std::vector<stdfs::path> opened;
};

TEST_F(EmlDraftTest, MessageReadsBackThroughAMimeParser) {
  const auto binary = home / "данные/журнал ошибок.log";
  test::write_file(binary, all_bytes());
  const auto text = home / "task.calc";
  test::write_file(text, "ключ: значение\n");

  MailMessage message;
  // Stray blanks and the trailing semicolon must not produce an empty third address.
  message.to = " a@example.org ; b@example.org;";
  message.subject = "Данные об ошибке — очень длинная тема письма, которая не помещается в одно закодированное слово";
  message.body = "Первая строка.\n\nТрасса:\n  File \"x\", line 1";
  // The file in the middle does not exist and is left out without failing the message, which
  // leaves the text and two attachments: three parts.
  message.attachments = {binary, home / "нет такого файла.log", text};

  const std::string eml = mail::compose_eml(message);
  for (const char c : eml) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "header or body not encoded";
  std::size_t start = 0;
  // Cuts the message at each CRLF. The limit of 78 does not count the line break itself, and a
  // line feed still found inside a piece has no carriage return before it.
  for (std::size_t end; (end = eml.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, 78u) << eml.substr(start, end - start);
    EXPECT_EQ(eml.substr(start, end - start).find('\n'), std::string::npos) << "bare line feed";
  }

  const auto parsed = test::read_mime(eml);
  EXPECT_EQ(parsed.header("Subject"), message.subject);
  EXPECT_EQ(parsed.header("To"), "a@example.org, b@example.org");
  EXPECT_EQ(parsed.header("X-Unsent"), "1");
  EXPECT_EQ(parsed.header("MIME-Version"), "1.0");
  EXPECT_FALSE(parsed.header("Date").empty());
  // An empty copy field must leave out the header altogether rather than write a blank one.
  EXPECT_FALSE(parsed.headers.contains("cc"));

  ASSERT_EQ(parsed.parts.size(), 3u);
  EXPECT_EQ(parsed.parts[0].header("Content-Type"), "text/plain; charset=UTF-8");
  // Line feeds in the message text become CRLF, while the attachments below must keep their bytes
  // exactly, including a lone line feed.
  EXPECT_EQ(parsed.parts[0].body, "Первая строка.\r\n\r\nТрасса:\r\n  File \"x\", line 1");
  EXPECT_EQ(parsed.parts[1].parameter("Content-Disposition", "filename"), "журнал ошибок.log");
  EXPECT_EQ(parsed.parts[1].parameter("Content-Type", "name"), "журнал ошибок.log");
  EXPECT_EQ(parsed.parts[1].body, all_bytes());
  EXPECT_EQ(parsed.parts[2].parameter("Content-Disposition", "filename"), "task.calc");
  EXPECT_EQ(parsed.parts[2].body, "ключ: значение\n");
}

TEST_F(EmlDraftTest, DisplayNamesOfAddressesAreEncodedWords) {
  MailMessage message;
  // Only semicolons separate addresses here. The commas belong to the display names, one unquoted
  // and one quoted.
  message.to = "Иванов Иван Иванович, отдел режимов <ivan@example.org>; \"Support, Team\" <s@example.org>";
  message.cc = "\"Петров\" <p@example.org>";
  message.bcc = "<only@example.org>; plain@example.org";
  message.subject = "Тема";

  const std::string eml = mail::compose_eml(message);
  for (const char c : eml) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "raw UTF-8 in a header";
  const auto parsed = test::read_mime(eml);
  EXPECT_EQ(parsed.header("To"),
            "Иванов Иван Иванович, отдел режимов <ivan@example.org>, \"Support, Team\" <s@example.org>");
  EXPECT_EQ(parsed.header("Cc"), "Петров <p@example.org>");
  EXPECT_EQ(parsed.header("Bcc"), "<only@example.org>, plain@example.org");
}

TEST_F(EmlDraftTest, HeaderWordsNeverSplitACharacter) {
  // Every encoded word decodes to whole UTF-8 characters on its own.
  const std::string subject(200, 'x');
  const std::string cyrillic = "Ёжик" + std::string(3, 'a') + "щщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщщ";
  // Prefixes of zero, one and two bytes shift the two-byte letters, so the places where words are
  // cut fall differently against character boundaries and base64 groups of three bytes.
  for (const std::string& text : {cyrillic, "a" + cyrillic, "ab" + cyrillic}) {
    const std::string encoded = mail::encode_header_text(text);
    std::size_t start = 0;
    // Words are separated by a fold of three characters, CRLF and a blank. For the last word end
    // is the full size, so start passes it and the loop stops.
    for (std::size_t end = 0; start < encoded.size(); start = end + 3) {
      end = encoded.find("\r\n ", start);
      if (end == std::string::npos) end = encoded.size();
      const std::string word = encoded.substr(start, end - start);
      EXPECT_LE(word.size(), 75u);
      const std::string decoded = test::decode_encoded_words(word);
      // The top two bits classify a UTF-8 byte: 11 starts a character, 10 continues one. "Ё" is D0
      // 81, so a word ending in D0 or beginning with 81 would have split it.
      EXPECT_NE(static_cast<unsigned char>(decoded.back()) & 0xC0, 0xC0u) << "word ends inside a character";
      EXPECT_NE(static_cast<unsigned char>(decoded.front()) & 0xC0, 0x80u) << "word starts inside a character";
    }
    EXPECT_EQ(test::decode_encoded_words(encoded), text);
  }
  EXPECT_EQ(mail::encode_header_text("plain ASCII"), "plain ASCII");
  // Pure ASCII comes back unchanged even at 200 characters, with neither encoding nor folding.
  EXPECT_EQ(mail::encode_header_text(subject), subject);
}

TEST_F(EmlDraftTest, DraftGoesIntoDocumentsAndOpensOnlyWhenDisplayed) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows messages are made in Outlook over COM, not as message files";
#endif
  const auto log_file = home / "main.log";
  test::write_file(log_file, "log");
  test::LogCapture log;
  // Both drafts have the same subject and differ only in the last argument, which decides whether
  // the draft is opened.
  ASSERT_TRUE(OutlookMailer::create_draft("s@example.org", "Тема: 1.2", "Текст", {log_file}, false));
  EXPECT_TRUE(opened.empty());
  ASSERT_TRUE(OutlookMailer::create_draft("s@example.org", "Тема: 1.2", "Текст", {log_file}, true));
  EXPECT_TRUE(log.contains("Черновик письма создан", "info"));

  auto files = drafts();
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  // Characters that may not stand in a file name are dropped; the second draft gets a free name.
  EXPECT_EQ(files[0].filename(), stdfs::path("Тема 12(1).eml"));
  EXPECT_EQ(files[1].filename(), stdfs::path("Тема 12.eml"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], files[0]);
  const auto parsed = test::read_mime(test::read_file(files[0]));
  EXPECT_EQ(parsed.header("Subject"), "Тема: 1.2");
  EXPECT_EQ(parsed.parts.at(1).body, "log");
}

TEST_F(EmlDraftTest, FailuresAreLoggedNotRaised) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows messages are made in Outlook over COM, not as message files";
#endif
  test::LogCapture log;
  // A plain file occupying the folder's name makes it impossible to store the draft there.
  test::write_file(home / "Documents", "a file where the folder should be");
  EXPECT_FALSE(OutlookMailer::create_draft("s@example.org", "Тема", "Текст"));
  EXPECT_TRUE(log.contains("Ошибка при создании черновика", "error"));

  // Sending at once needs Outlook.
  EXPECT_FALSE(OutlookMailer::send_email("a@example.org", "Тема", "Текст"));
  EXPECT_TRUE(log.contains("Отправка почты через Outlook недоступна: COM-автоматизация поддерживается только на Windows.",
                           "warning"));
  const auto results = OutlookMailer::send_multiple_emails({"a@x.org", "b@x.org", "c@x.org"}, "Тема", "Текст");
  // Each address gets its own entry in the order given, and a failure does not stop the ones after
  // it.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1], (std::pair<std::string, bool>{"b@x.org", false}));
}

TEST_F(EmlDraftTest, DocumentsFolderOfTheUser) {
  EXPECT_EQ(mail::documents_folder(), home / "Documents");
  // HOME is still set here, so this shows which of the two variables wins.
  test::ScopedEnv profile("USERPROFILE", "C:/Users/someone");
  EXPECT_EQ(mail::documents_folder(), stdfs::path("C:/Users/someone") / "Documents");
}

}  // namespace
}  // namespace velto
