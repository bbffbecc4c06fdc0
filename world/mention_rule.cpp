#include "world/mention_rule.h"

namespace tivaro::world {

QString MentionRule::Folded(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing) plain += c;
    return plain.toCaseFolded();
}

QStringList MentionRule::Words(const QString& list) {
    QStringList words;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString word = part.simplified(); !word.isEmpty()) words << word;
    return words;
}

void MentionRule::Set(const QString& nickname, const QString& words) {
    needles_.clear();
    QStringList all = Words(words);
    all.prepend(nickname.simplified());
    for (const QString& word : all) {
        const QString needle = Folded(word.left(LongestWord));
        if (!needle.isEmpty() && !needles_.contains(needle)) needles_ << needle;
        if (needles_.size() >= MostWords) break;
    }
}

bool MentionRule::Matches(const QString& text) const {
    if (needles_.isEmpty()) return false;
    const QString hay = Folded(text);
    // A word is whole when no letter or digit touches it; a surrogate pair counts as the letter it is.
    const auto wordCharAt = [&](qsizetype i) {
        if (i < 0 || i >= hay.size()) return false;
        char32_t c = hay[i].unicode();
        if (hay[i].isLowSurrogate() && i > 0 && hay[i - 1].isHighSurrogate())
            c = QChar::surrogateToUcs4(hay[i - 1], hay[i]);
        else if (hay[i].isHighSurrogate() && i + 1 < hay.size() && hay[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(hay[i], hay[i + 1]);
        return QChar::isLetterOrNumber(c);
    };
    for (const QString& needle : needles_) {
        // Only an edge of the word that is itself a letter or digit must not run on into another ("c++").
        const bool startsWord = QChar::isLetterOrNumber(needle.front().unicode());
        const bool endsWord = QChar::isLetterOrNumber(needle.back().unicode());
        for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) {
            const qsizetype end = at + needle.size();
            if ((!startsWord || !wordCharAt(at - 1)) && (!endsWord || !wordCharAt(end))) return true;
        }
    }
    return false;
}

} // namespace tivaro::world
