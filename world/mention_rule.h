#pragma once
// Whether a line names the user: their nickname as a whole word, or one of the words they asked to be told
// of (Preferences → "Palavras de destaque"), each compared without accents or letter case, so that
// "voce" finds "Você" and "ana" finds "ANA," but not "banana".

#include <QString>
#include <QStringList>

namespace tivaro::world {

class MentionRule {
public:
    //! At most this many words are looked for, each at most LongestWord characters: a list pasted by
    //! mistake costs a line no more than a few.
    static constexpr int MostWords = 50;
    static constexpr int LongestWord = 100;

    //! nickname as the user is known; words as typed in the preferences, separated by commas.
    void Set(const QString& nickname, const QString& words);
    //! Whether text holds the nickname or one of the words, whole.
    bool Matches(const QString& text) const;

    //! The words of a list as typed: separated by commas, trimmed, without the empty ones.
    static QStringList Words(const QString& list);
    //! A text as it is compared: compatibility forms unfolded, accents dropped, case folded.
    static QString Folded(const QString& text);

private:
    QStringList needles_; // folded
};

} // namespace tivaro::world
