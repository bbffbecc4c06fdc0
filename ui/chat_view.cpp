#include "ui/chat_view.h"

#include "world/chat_file.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace tivaro::ui {

namespace {

//! Opens what the program asks for, and nothing else: not the page's own refresh; a link clicked is
//! handed to the view, which asks the user before the desktop opens it.
class ChatPage : public QWebEnginePage {
public:
    explicit ChatPage(ChatView* view)
        : QWebEnginePage(view)
        , view_(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (type == NavigationTypeLinkClicked) emit view_->linkClicked(url);
        return type == NavigationTypeTyped;
    }

private:
    ChatView* view_;
};

// Runs in the program's own world, out of reach of the page. Web addresses in the text become links: the
// text nodes are searched after the browser parsed the escaped lines, so nothing a user wrote is ever read
// as markup, and a link can only be http or https. Each line given at run time carries its arrival time
// (a tooltip, or before the line with "Mostrar horário").
const char* const PageHelpers = R"js(
window.tivaroLinks = function (root) {
  var start = /\b(?:https?:\/\/|www\.)/i, re = /\b(?:https?:\/\/|www\.)[^\s<>"'`]+/gi, found = [], t;
  var w = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, null);
  while ((t = w.nextNode())) if (!t.parentNode.closest('a') && start.test(t.nodeValue)) found.push(t);
  found.forEach(function (t) {
    var s = t.nodeValue, last = 0, m, f = document.createDocumentFragment();
    re.lastIndex = 0;
    while ((m = re.exec(s))) {
      var u = m[0].replace(/[.,;:!?)\]}]+$/, '');
      if (!/^(?:https?:\/\/|www\.)\w/i.test(u)) continue; // a scheme alone is no address
      f.appendChild(document.createTextNode(s.slice(last, m.index)));
      var a = document.createElement('a');
      a.href = (/^www\./i.test(u) ? 'http://' : '') + u;
      a.title = a.href; // the address, not the line's time, under the pointer
      a.textContent = u;
      f.appendChild(a);
      last = re.lastIndex = m.index + u.length;
    }
    f.appendChild(document.createTextNode(s.slice(last)));
    t.parentNode.replaceChild(f, t);
  });
};
// The lines read from the file get their times from beside it (the page's own lines are not marked).
window.tivaroTimes = function (times) {
  var f = document.querySelector('font'), n = f && f.firstChild, span = null, i = 0;
  while (n && i < times.length) {
    var next = n.nextSibling;
    if (!span) {
      span = document.createElement('span');
      span.title = span.dataset.time = times[i];
      f.insertBefore(span, n);
    }
    span.appendChild(n);
    if (n.nodeName === 'BR') { span = null; ++i; }
    n = next;
  }
};
// A reader who went up keeps their place: new lines are announced by a button that brings them down.
window.tivaroAtEnd = function () {
  return window.scrollY + window.innerHeight >= document.body.scrollHeight - 4;
};
window.tivaroNewLines = function (text) {
  var m = document.getElementById('tivaro-new');
  if (!m) {
    m = document.createElement('button');
    m.id = 'tivaro-new';
    m.onclick = function () { window.scrollTo(0, document.body.scrollHeight); m.style.display = 'none'; };
    document.documentElement.appendChild(m); // outside the body, whose old lines are folded away
  }
  m.textContent = text;
  m.style.display = 'block';
};
(function () {
  // New lines are read out by a screen reader, as in a chat log.
  document.body.setAttribute('role', 'log');
  document.body.setAttribute('aria-live', 'polite');
  var s = document.createElement('style');
  s.textContent = 'body.tivaro-times span[data-time]::before{content:attr(data-time) " ";color:gray}' +
    'a[href]{cursor:pointer}' +
    '.tivaro-mention{background:#fff3b0;color:#000;box-shadow:inset 3px 0 #e0a000}' +
    '.tivaro-found{outline:2px solid #e0a000}' +
    '#tivaro-new{position:fixed;right:10px;bottom:6px;display:none;background:#000080;color:#fff;' +
    'border:0;border-radius:9px;padding:2px 10px;font:12px sans-serif;cursor:pointer}';
  document.head.appendChild(s);
  window.addEventListener('scroll', function () {
    var m = document.getElementById('tivaro-new');
    if (m && tivaroAtEnd()) m.style.display = 'none';
  });
  tivaroLinks(document.body);
})();
)js";

QWebEngineScript script(const QString& name, const QString& source, QWebEngineScript::InjectionPoint when) {
    QWebEngineScript s;
    s.setName(name);
    s.setSourceCode(source);
    s.setInjectionPoint(when);
    s.setWorldId(QWebEngineScript::ApplicationWorld);
    s.setRunsOnSubFrames(false);
    return s;
}

} // namespace

ChatView::ChatView(QWidget* parent)
    : QWebEngineView(parent) {
    setObjectName(QStringLiteral("htmMessages"));
    setAccessibleName(tr("Conversa"));
    setPage(new ChatPage(this));
    page()->scripts().insert(script(QStringLiteral("tivaro-helpers"), QString::fromLatin1(PageHelpers),
                                    QWebEngineScript::DocumentReady));
    settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // The page is at its end when it shows, not where a reader left an earlier one.
    page()->scripts().insert(script(QStringLiteral("tivaro-no-restore"),
                                    QStringLiteral("history.scrollRestoration = 'manual';"),
                                    QWebEngineScript::DocumentCreation));
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok) return;
        // The page counts the lines it read from the file; the ones written after that are added now.
        page()->runJavaScript(QStringLiteral("document.getElementsByTagName('br').length"),
                              QWebEngineScript::ApplicationWorld, inSession([this](const QVariant& read) {
                                  markTimes(read.toInt());
                                  pending_.remove(0, std::clamp<qsizetype>(read.toInt(), 0, pending_.size()));
                                  loaded_ = true;
                                  applyShowTimes();
                                  if (!revealText_.isEmpty()) Reveal(revealTime_, revealText_);
                                  flush();
                              }));
    });
}

bool ChatView::event(QEvent* event) {
    // The page's own view, made with the page, is where the keyboard stops: it carries the view's name.
    if (event->type() == QEvent::ChildPolished)
        if (QWidget* view = focusProxy()) view->setAccessibleName(accessibleName());
    return QWebEngineView::event(event);
}

void ChatView::markTimes(int lines) {
    QJsonArray times;
    for (const std::string& t :
         world::ChatFile::ReadTimes(file_, static_cast<std::size_t>(std::max(lines, 0))))
        times.append(QString::fromLatin1(t));
    if (times.isEmpty()) return;
    page()->runJavaScript(QStringLiteral("tivaroTimes(%1)")
                              .arg(QString::fromUtf8(QJsonDocument(times).toJson(QJsonDocument::Compact))),
                          QWebEngineScript::ApplicationWorld);
}

void ChatView::Open(const std::filesystem::path& file) {
    file_ = file;
    session_ = std::make_shared<char>();
    lines_ = 0;
    pending_.clear();
    loaded_ = false;
    busy_ = false;
    revealText_.clear();
    load(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void ChatView::Reveal(const QString& time, const QString& text) {
    revealTime_ = time;
    revealText_ = text.left(60); // a long line is shown cut
    if (!loaded_ || revealText_.isEmpty()) return;
    const QJsonArray args{revealTime_, revealText_};
    revealText_.clear();
    // The line's own span when its time is known; the page's text otherwise (a page without times).
    page()->runJavaScript(
        QStringLiteral(
            "(function(t,text){var best=null,all=document.querySelectorAll('span[data-time]');"
            "for(var i=all.length-1;i>=0;--i){var s=all[i];if(s.textContent.indexOf(text)<0)continue;"
            "if(!best)best=s;if(s.dataset.time===t){best=s;break;}}"
            "var old=document.querySelector('.tivaro-found');if(old)old.classList.remove('tivaro-found');"
            "if(!best){window.getSelection().removeAllRanges();return window.find(text,false,true);}"
            "best.classList.add('tivaro-found');best.scrollIntoView({block:'center'});"
            "var r=document.createRange();r.selectNodeContents(best);var sel=window.getSelection();"
            "sel.removeAllRanges();sel.addRange(r);return true;})(%1)")
            .arg(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)).mid(1).chopped(1)),
        QWebEngineScript::ApplicationWorld);
}

void ChatView::SetShowTimes(bool show) {
    showTimes_ = show;
    if (loaded_) applyShowTimes();
}

void ChatView::applyShowTimes() {
    page()->runJavaScript(QStringLiteral("document.body.classList.toggle('tivaro-times', %1)")
                              .arg(showTimes_ ? QStringLiteral("true") : QStringLiteral("false")),
                          QWebEngineScript::ApplicationWorld);
}

void ChatView::Append(const QString& line, bool mention) {
    ++lines_;
    pending_.push_back({QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), line, mention});
    if (!loaded_ || busy_) return;
    // Lines that come together go to the page together: one script and one layout for a burst.
    busy_ = true;
    // A page is laid out at most every MinFlushGap: each layout has the page drawn and the whole window
    // composed again (a twentieth of a core on a software renderer), so a busy chat costs two a second;
    // a line after a quiet moment shows at once, one in a busy chat within half a second.
    const qint64 wait = lastFlush_.isValid() ? std::max<qint64>(0, MinFlushGap - lastFlush_.elapsed()) : 0;
    QTimer::singleShot(static_cast<int>(wait), this, inSession([this] { flush(); }));
}

void ChatView::flush() {
    busy_ = !pending_.isEmpty();
    if (!busy_) return;
    lastFlush_.start();
    // Past KeptLines, the older lines waiting would be folded away as soon as they were laid out: a flood
    // costs the page no more than the lines it keeps.
    const qsizetype skipped = std::max<qsizetype>(0, pending_.size() - KeptLines);
    QJsonArray lines;
    for (qsizetype i = skipped; i < pending_.size(); ++i)
        lines.append(QJsonArray{pending_[i].time, pending_[i].line, pending_[i].mention});
    const QByteArray json = QJsonDocument(lines).toJson(QJsonDocument::Compact);
    pending_.clear();
    // Each batch is a block of its own, in a copy of the page's font: the browser lays out only the new
    // block, where adding to the one long paragraph of the file's lines would lay it all out again. The
    // next batch waits for this one, so lines that come faster than the page takes them gather into one.
    // The page keeps the latest KeptLines lines: older ones are folded away (a day of chat would take
    // gigabytes of the browser's memory), and a note at the top says where they are. The page also says
    // how many lines it was given, for whoever looks (the note's count, the benchmark).
    const QString note = tr("(%1 linhas anteriores: veja Arquivo → Histórico de conversas)");
    const QString fresh = tr("\u2193 Novas linhas");
    const auto js = [](const QJsonValue& v) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    };
    // One pass of arg: a line that holds "%2" must stay text.
    page()->runJavaScript(
        QStringLiteral(
            "(function(lines,skipped,keep,note,fresh){var f=document.querySelector('font');if(!f)return;"
            "var end=tivaroAtEnd();"
            "var b=document.createElement('div'),g=f.cloneNode(false);b.appendChild(g);"
            "g.insertAdjacentHTML('beforeend',lines.map(function(l){return '<span title=\\''+l[0]+'\\' "
            "data-time=\\''+l[0]+'\\''+(l[2]?' class=\\'tivaro-mention\\'':'')+'>'+l[1]+'</span>';})"
            ".join('\\n')+'\\n');tivaroLinks(g);"
            "document.body.appendChild(b);var d=document.body.dataset;"
            "d.tivaroLines=(+d.tivaroLines||0)+lines.length+skipped;"
            "var brs=document.getElementsByTagName('br'),extra=Math.max(brs.length-keep,0);"
            "if(extra>0||skipped>0){"
            "var n=document.getElementById('tivaro-fold');if(!n){n=document.createElement('div');"
            "n.id='tivaro-fold';n.style.color='gray';document.body.insertBefore(n,document.body.firstChild);}"
            "if(extra>0){var r=document.createRange();r.setStartAfter(n);r.setEndAfter(brs[extra-1]);"
            "r.deleteContents();}"
            "d.tivaroFolded=(+d.tivaroFolded||0)+extra+skipped;"
            "n.textContent=note.split('%'+'1').join(d.tivaroFolded);}"
            "if(end)window.scrollTo(0,document.body.scrollHeight);else "
            "tivaroNewLines(fresh);})(%1,%2,%3,%4,%5);")
            .arg(QString::fromUtf8(json), QString::number(skipped), QString::number(KeptLines), js(note),
                 js(fresh)),
        QWebEngineScript::ApplicationWorld, inSession([this](const QVariant&) { flush(); }));
}

} // namespace tivaro::ui
