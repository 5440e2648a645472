/*
 * Checks a new password typed twice against the length and character rules, and gives the message
 * for each refusal.
 */
#include "store/PasswordRules.h"

namespace tavimo {

PasswordProblem checkNewPassword(std::string_view first, std::string_view second) {
    if (first != second) return PasswordProblem::Mismatch;
    // Size is in bytes, so in UTF-8 a non-ASCII character counts two or more toward the 4 to 16
    // limit.
    if (first.size() < 4 || first.size() > 16) return PasswordProblem::BadLength;
    // As unsigned char, every byte of a multi-byte UTF-8 character is 0x80 or more and so is
    // refused.
    for (unsigned char c : first)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return PasswordProblem::BadCharacter;
    return PasswordProblem::None;
}

std::u16string_view passwordProblemText(PasswordProblem problem) {
    switch (problem) {
    case PasswordProblem::Mismatch:
        return u"入力した二つのパスワードが一致していません。\n\nパスワード入力は正確・確実に行ってください。"
               u"\n"
               u"設定したパスワードを忘れると二度とファイルを開くことができなくなります。\n\n"
               u"※[パスワードをマスクしないで入力]"
               u"をチェックすると、\n　パスワード文字を画面で確認しながら入力することもできます。";
    case PasswordProblem::BadCharacter:
        return u"パスワードに使用できない文字が含まれています。\n\nパスワードに使用できる文字は半角の英数字で"
               u"す。";
    case PasswordProblem::BadLength:
        return u"パスワードの文字数が不正です。\n\nパスワードは4文字以上16文字以内の半角文字で設定してくださ"
               u"い。";
    case PasswordProblem::None:
        break;
    }
    return {};
}

} // namespace tavimo
