<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>LinkOpener</name>
    <message>
        <location filename="../link_opener.cpp" line="47"/>
        <source>O endereço %1 não foi aberto: só se abrem endereços da web (http, https), de FTP e de e-mail.</source>
        <translation>The address %1 was not opened: only web (http, https), FTP and e-mail addresses are opened.</translation>
    </message>
    <message>
        <location filename="../link_opener.cpp" line="52"/>
        <source>Nenhum programa deste computador abriu o endereço %1.</source>
        <translation>No program on this computer opened the address %1.</translation>
    </message>
</context>
<context>
    <name>Scene</name>
    <message>
        <location filename="../../scene/special_entities.cpp" line="29"/>
        <location filename="../../scene/special_entities.cpp" line="47"/>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <location filename="../../scene/special_entities.cpp" line="43"/>
        <source>&amp;Significado</source>
        <translation>&amp;Meaning</translation>
    </message>
    <message>
        <location filename="../../scene/special_entities.cpp" line="44"/>
        <source>&amp;Tradução</source>
        <translation>&amp;Translation</translation>
    </message>
    <message>
        <location filename="../../scene/special_entities.cpp" line="45"/>
        <source>&amp;Onde encontrar</source>
        <translation>&amp;Where to find</translation>
    </message>
    <message>
        <location filename="../../scene/special_entities.cpp" line="62"/>
        <source>Pergunte a Zod...</source>
        <translation>Ask Zod...</translation>
    </message>
    <message>
        <location filename="../../scene/special_entities.cpp" line="91"/>
        <source>&amp;Esvaziar</source>
        <translation>&amp;Empty</translation>
    </message>
    <message>
        <location filename="../../scene/special_entities.cpp" line="92"/>
        <source>E&amp;stado</source>
        <translation>&amp;State</translation>
    </message>
    <message>
        <location filename="../../scene/special_entities.cpp" line="97"/>
        <source>O estado do béquer %1 é %2</source>
        <translation>The state of beaker %1 is %2</translation>
    </message>
</context>
<context>
    <name>SplashWindow</name>
    <message>
        <location filename="../splash_window.cpp" line="24"/>
        <source>Tivaro - Carregando</source>
        <translation>Tivaro - Loading</translation>
    </message>
    <message>
        <location filename="../splash_window.cpp" line="25"/>
        <source>Tivaro - Saindo</source>
        <translation>Tivaro - Leaving</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../main.cpp" line="162"/>
        <source>O Tivaro não roda como administrador (root) com a proteção do navegador ligada. Rode-o como um usuário comum ou, sabendo o que faz, com QTWEBENGINE_DISABLE_SANDBOX=1.</source>
        <translation>Tivaro does not run as the administrator (root) with the browser&apos;s protection on. Run it as an ordinary user or, if you know what you are doing, with QTWEBENGINE_DISABLE_SANDBOX=1.</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="171"/>
        <source>A pasta Media do Tivaro não foi encontrada (procurada em %1). Reinstale o programa ou rode-o de uma pasta que tenha a pasta Media.</source>
        <translation>Tivaro&apos;s Media folder was not found (looked for in %1). Reinstall the program or run it from a folder that holds the Media folder.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::Announcer</name>
    <message>
        <location filename="../announcer.cpp" line="45"/>
        <source>%1 pessoas chegaram</source>
        <translation>%1 people arrived</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="45"/>
        <source>%1 pessoas saíram</source>
        <translation>%1 people left</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="48"/>
        <source>%1 chegou</source>
        <translation>%1 arrived</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="48"/>
        <source>%1 saiu</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="61"/>
        <source>(mais uma linha) </source>
        <translation>(one more line) </translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="61"/>
        <source>(mais %1 linhas) </source>
        <translation>(%1 more lines) </translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="83"/>
        <source>%1, só para você: %2</source>
        <translation>%1, to you alone: %2</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="84"/>
        <source>%1 falou de você: %2</source>
        <translation>%1 mentioned you: %2</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="85"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="94"/>
        <source>Você chegou perto de %1.</source>
        <translation>You are beside %1.</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="96"/>
        <source>Bloqueado: o caminho até %1 está fechado.</source>
        <translation>Blocked: the way to %1 is closed.</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="98"/>
        <source>%1 não está mais aqui: a caminhada parou.</source>
        <translation>%1 is no longer here: the walk stopped.</translation>
    </message>
    <message>
        <location filename="../announcer.cpp" line="100"/>
        <source>A caminhada até %1 demorou demais e parou.</source>
        <translation>The walk to %1 took too long and stopped.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::ChatPanel</name>
    <message>
        <location filename="../chat_panel.cpp" line="93"/>
        <location filename="../chat_panel.cpp" line="94"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="95"/>
        <source>&amp;Enviar       </source>
        <translation>&amp;Send       </translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="96"/>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="97"/>
        <source>Para</source>
        <translation>To</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="99"/>
        <source>A quem vai a mensagem. A tecla de menu abre: ignorar, contatos, conversa privada.</source>
        <translation>Whom the message goes to. The menu key opens: ignore, contacts, private conversation.</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="100"/>
        <source>&amp;Identidade</source>
        <translation>&amp;Identity</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="101"/>
        <source>Anúncio</source>
        <translation>Advertisement</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="121"/>
        <source>%1 não está mais no mundo: a mensagem não foi enviada.</source>
        <translation>%1 is no longer in the world: the message was not sent.</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="133"/>
        <source>%1 não está mais no mundo.</source>
        <translation>%1 is no longer in the world.</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="139"/>
        <source>Escolha em &quot;Para&quot; a quem enviar.</source>
        <translation>Choose in &quot;To&quot; whom to send it to.</translation>
    </message>
    <message>
        <location filename="../chat_panel.cpp" line="140"/>
        <source>%1 saiu do mundo: escolha outra pessoa em &quot;Para&quot;.</source>
        <translation>%1 left the world: choose somebody else in &quot;To&quot;.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::ChatView</name>
    <message>
        <location filename="../chat_view.cpp" line="130"/>
        <source>Conversa</source>
        <translation>Chat</translation>
    </message>
    <message>
        <location filename="../chat_view.cpp" line="246"/>
        <source>(%1 linhas anteriores: veja Arquivo → Histórico de conversas)</source>
        <translation>(%1 earlier lines: see File → Chat history)</translation>
    </message>
    <message>
        <location filename="../chat_view.cpp" line="247"/>
        <source>↓ Novas linhas</source>
        <translation>↓ New lines</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::ContactsMenu</name>
    <message>
        <location filename="../contacts_menu.cpp" line="21"/>
        <source>%1 (no mundo)</source>
        <translation>%1 (in the world)</translation>
    </message>
    <message>
        <location filename="../contacts_menu.cpp" line="24"/>
        <source>%1 (fora do mundo)</source>
        <translation>%1 (not in the world)</translation>
    </message>
    <message>
        <location filename="../contacts_menu.cpp" line="26"/>
        <source>Nenhum contato: use o menu da lista &quot;Para&quot;</source>
        <translation>No contacts: use the menu of the &quot;To&quot; list</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::ConversationsWindow</name>
    <message>
        <location filename="../conversations_window.cpp" line="247"/>
        <source>conversa com %1</source>
        <translation>conversation with %1</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="251"/>
        <source>Não foi possível escrever %1.</source>
        <translation>Could not write %1.</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="268"/>
        <source>Conversas</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="269"/>
        <source>Nenhuma conversa privada ainda. Uma linha que alguém mandar só para você abre a conversa aqui; para começar uma, escolha a pessoa na lista &quot;Para&quot; e, no menu dela (clique direito ou tecla de menu), Conversa privada.</source>
        <translation>No private conversation yet. A line somebody sends to you alone opens its conversation here; to start one, pick the person in the &quot;To&quot; list and, in their menu (right click or the menu key), Private conversation.</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="272"/>
        <source>Conversas privadas</source>
        <translation>Private conversations</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="273"/>
        <source>E&amp;xportar...</source>
        <translation>E&amp;xport...</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="274"/>
        <source>Grava a conversa em frente, inteira, num arquivo de texto ou numa página (Ctrl+S).</source>
        <translation>Saves the conversation in front, whole, to a text file or a web page (Ctrl+S).</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="284"/>
        <source>Conversa com %1</source>
        <translation>Conversation with %1</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="286"/>
        <source>Mensagem para %1</source>
        <translation>Message to %1</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="288"/>
        <source>&amp;Enviar</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="289"/>
        <source>Enviar para %1</source>
        <translation>Send to %1</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="182"/>
        <source>não enviada: %1 não está mais no mundo</source>
        <translation>not sent: %1 is no longer in the world</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="170"/>
        <source>Última linha às %1</source>
        <translation>Last line at %1</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::DesktopNotifications</name>
    <message>
        <location filename="../desktop_notifications.cpp" line="55"/>
        <source>Contatos</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <location filename="../desktop_notifications.cpp" line="61"/>
        <source>%1 mensagens de %2 pessoas</source>
        <translation>%1 messages from %2 people</translation>
    </message>
    <message>
        <location filename="../desktop_notifications.cpp" line="62"/>
        <source>%1 mensagens de %2</source>
        <translation>%1 messages from %2</translation>
    </message>
    <message>
        <location filename="../desktop_notifications.cpp" line="63"/>
        <source>1 mensagem de %1</source>
        <translation>1 message from %1</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::Export</name>
    <message>
        <location filename="../export_question.cpp" line="15"/>
        <source>Exportar conversas</source>
        <translation>Export the chat</translation>
    </message>
    <message>
        <location filename="../export_question.cpp" line="17"/>
        <source>Texto (*.txt);;Página da web (*.html)</source>
        <translation>Text (*.txt);;Web page (*.html)</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::HelpWindow</name>
    <message>
        <location filename="../help_window.cpp" line="37"/>
        <source>Ajuda do Tivaro</source>
        <translation>Tivaro Help</translation>
    </message>
    <message>
        <location filename="../help_window.cpp" line="41"/>
        <source>ajuda.html</source>
        <extracomment>The help page&apos;s file in Media/Help: a translation names the page written in its language.</extracomment>
        <translation>help_en.html</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::HistoryWindow</name>
    <message>
        <location filename="../history_window.cpp" line="45"/>
        <source>Histórico de conversas</source>
        <translation>Chat history</translation>
    </message>
    <message>
        <location filename="../history_window.cpp" line="53"/>
        <source>&amp;Exportar...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <location filename="../history_window.cpp" line="85"/>
        <source>Não foi possível escrever %1.</source>
        <translation>Could not write %1.</translation>
    </message>
    <message>
        <location filename="../history_window.cpp" line="99"/>
        <source>Conversa atual</source>
        <translation>Current conversation</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::IdentityForm</name>
    <message>
        <location filename="../identity_form.cpp" line="190"/>
        <source>Identidade Virtual</source>
        <translation>Virtual Identity</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="191"/>
        <source>Personagem*</source>
        <translation>Character*</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="191"/>
        <source>Apelido*</source>
        <translation>Nickname*</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="191"/>
        <source>Sexo</source>
        <translation>Sex</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="191"/>
        <source>Nascimento</source>
        <translation>Birth date</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="192"/>
        <source>Idade</source>
        <translation>Age</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="192"/>
        <source>País</source>
        <translation>Country</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="192"/>
        <source>Estado/Local</source>
        <translation>State/Place</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="192"/>
        <source>Comentário</source>
        <translation>Comment</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="199"/>
        <source>* Preenchimento    Obrigatório</source>
        <translation>* Required    fields</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="200"/>
        <source>Masculino</source>
        <translation>Male</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="201"/>
        <source>Feminino</source>
        <translation>Female</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="202"/>
        <source>Brasil</source>
        <translation>Brazil</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="203"/>
        <source>Outro</source>
        <translation>Other</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="204"/>
        <source>&amp;Confirmar</source>
        <translation>&amp;Confirm</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="205"/>
        <source>C&amp;ancelar</source>
        <translation>C&amp;ancel</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="206"/>
        <source>Personagem escolhido</source>
        <translation>Chosen character</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="282"/>
        <source>Informações não preenchidas corretamente!</source>
        <translation>Some fields are not filled in correctly!</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="287"/>
        <source>A identidade vale para esta sessão, mas não pôde ser guardada em %1: na próxima vez, preencha-a de novo.</source>
        <translation>The identity holds for this session, but it could not be saved in %1: fill it in again next time.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::MainWindow</name>
    <message>
        <location filename="../main_window.cpp" line="255"/>
        <source>Mundo</source>
        <translation>World</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="257"/>
        <source>As setas andam e viram; Page Up, Page Down e End mudam a câmera; as outras teclas escrevem a mensagem.</source>
        <translation>The arrows walk and turn; Page Up, Page Down and End move the camera; other keys type the message.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="123"/>
        <source>Escolha um mundo em &quot;Mundo&quot; e tecle Enter, ou clique em Entrar.</source>
        <translation>Choose a world in &quot;World&quot; and press Enter, or click Enter world.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="202"/>
        <source>&amp;Arquivo</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="203"/>
        <source>&amp;Reconectar</source>
        <translation>&amp;Reconnect</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="207"/>
        <source>&amp;Desconectar Tivaro</source>
        <translation>&amp;Disconnect Tivaro</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="209"/>
        <source>&amp;Histórico de conversas</source>
        <translation>Chat &amp;history</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="210"/>
        <source>&amp;Procurar nas conversas</source>
        <translation>&amp;Search the chats</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="213"/>
        <source>&amp;Menções</source>
        <translation>&amp;Mentions</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="215"/>
        <source>&amp;Conversas privadas</source>
        <translation>Private &amp;conversations</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="218"/>
        <source>Con&amp;tatos</source>
        <translation>Con&amp;tacts</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="221"/>
        <source>Salvar &amp;imagem do mundo</source>
        <translation>Save world &amp;picture</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="223"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="232"/>
        <source>Não há nada no meio da vista: vire-se para uma pessoa ou um objeto.</source>
        <translation>Nothing is in the middle of the view: turn to a person or an object.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="243"/>
        <source>Aj&amp;uda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="244"/>
        <source>&amp;Conteúdo</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="245"/>
        <source>&amp;Sobre...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="272"/>
        <location filename="../main_window.cpp" line="281"/>
        <source>Não foi possível conectar a %1.</source>
        <translation>Could not connect to %1.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="316"/>
        <source>Não foi possível salvar a imagem do mundo em %1.</source>
        <translation>Could not save the world picture in %1.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="320"/>
        <source>Imagem do mundo salva em %1</source>
        <translation>World picture saved in %1</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="393"/>
        <source>Apagar todo o histórico</source>
        <translation>Erase all the history</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="394"/>
        <source>Apagar todas as conversas guardadas (a busca, o histórico e as conversas privadas)? Não há como desfazer.</source>
        <translation>Erase every chat kept (the search, the history and the private conversations)? It cannot be undone.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="399"/>
        <source>O histórico de conversas foi apagado.</source>
        <translation>The chat history was erased.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="295"/>
        <source>Problema na Conexão!</source>
        <translation>Connection problem!</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="386"/>
        <source>As preferências valem até o Tivaro fechar: não foi possível gravá-las em %1.</source>
        <translation>The preferences hold until Tivaro closes: they could not be saved in %1.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::NearWindow</name>
    <message>
        <location filename="../near_window.cpp" line="56"/>
        <source>Quem está perto</source>
        <translation>Who is near</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="57"/>
        <source>Pessoas e objetos, os mais perto primeiro</source>
        <translation>People and objects, nearest first</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="58"/>
        <source>Enter: virar, ir até, falar, identidade</source>
        <translation>Enter: turn, walk to, speak, identity</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="129"/>
        <source>Ninguém nem nada por perto (fora de um mundo, nada é listado).</source>
        <translation>Nobody and nothing near (outside a world, nothing is listed).</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="131"/>
        <source>Os %1 mais perto de %2.</source>
        <translation>The %1 nearest of %2.</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="143"/>
        <source>&amp;Virar para %1</source>
        <translation>&amp;Turn to %1</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="145"/>
        <source>&amp;Ir até %1</source>
        <translation>&amp;Walk to %1</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="148"/>
        <source>&amp;Falar com %1</source>
        <translation>&amp;Speak to %1</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="151"/>
        <source>&amp;Pedir a identidade de %1</source>
        <translation>Ask %1 for their &amp;identity</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="155"/>
        <source>&amp;Menu do objeto</source>
        <translation>The object&apos;s &amp;menu</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="163"/>
        <source>a menos de 1 metro</source>
        <translation>less than 1 metre</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="164"/>
        <source>1 metro</source>
        <translation>1 metre</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="165"/>
        <source>%1 metros</source>
        <translation>%1 metres</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="166"/>
        <source>à 1 hora</source>
        <translation>at 1 o&apos;clock</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="166"/>
        <source>às %1 horas</source>
        <translation>at %1 o&apos;clock</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="167"/>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="172"/>
        <source>Você não está em nenhum mundo.</source>
        <translation>You are not in any world.</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="174"/>
        <source>norte</source>
        <translation>north</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="174"/>
        <source>nordeste</source>
        <translation>north-east</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="174"/>
        <source>leste</source>
        <translation>east</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="174"/>
        <source>sudeste</source>
        <translation>south-east</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="175"/>
        <source>sul</source>
        <translation>south</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="175"/>
        <source>sudoeste</source>
        <translation>south-west</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="175"/>
        <source>oeste</source>
        <translation>west</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="175"/>
        <source>noroeste</source>
        <translation>north-west</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="183"/>
        <source>Nenhum objeto por perto</source>
        <translation>No object near</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="183"/>
        <source>Perto de %1</source>
        <translation>Near %1</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="184"/>
        <source>virado para o %1</source>
        <translation>facing %1</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="185"/>
        <source>ninguém a menos de 10 metros</source>
        <translation>nobody within 10 metres</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="186"/>
        <source>1 pessoa a menos de 10 metros</source>
        <translation>1 person within 10 metres</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="187"/>
        <source>%1 pessoas a menos de 10 metros</source>
        <translation>%1 people within 10 metres</translation>
    </message>
    <message>
        <location filename="../near_window.cpp" line="188"/>
        <source>%1; %2; %3.</source>
        <translation>%1; %2; %3.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::OptionsMenu</name>
    <message>
        <location filename="../options_menu.cpp" line="12"/>
        <source>&amp;Opções</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="24"/>
        <source>&amp;Identidade Virtual</source>
        <translation>&amp;Virtual Identity</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="25"/>
        <source>&amp;Alegria</source>
        <translation>&amp;Joy</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="26"/>
        <source>&amp;Tristeza</source>
        <translation>&amp;Sadness</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="27"/>
        <source>&amp;Raiva</source>
        <translation>&amp;Anger</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="28"/>
        <source>&amp;Normal</source>
        <translation>&amp;Normal</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="29"/>
        <source>A&amp;cenar</source>
        <translation>&amp;Wave</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="29"/>
        <source>&amp;Acenar</source>
        <translation>&amp;Wave</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="30"/>
        <source>&amp;Beijar</source>
        <translation>&amp;Kiss</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="31"/>
        <source>C&amp;umprimentar</source>
        <translation>&amp;Greet</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="31"/>
        <source>&amp;Cumprimentar</source>
        <translation>&amp;Greet</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="32"/>
        <source>&amp;Dançar</source>
        <translation>&amp;Dance</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="33"/>
        <source>&amp;1ª Pessoa</source>
        <translation>&amp;1st Person</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="34"/>
        <source>3ª Pessoa Perto</source>
        <translation>3rd Person Near</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="34"/>
        <source>&amp;3ª Pessoa Perto</source>
        <translation>&amp;3rd Person Near</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="35"/>
        <source>3ª Pessoa Longe</source>
        <translation>3rd Person Far</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="35"/>
        <source>3ª &amp;Pessoa Longe</source>
        <translation>3rd &amp;Person Far</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="36"/>
        <source>&amp;Engordar</source>
        <translation>Get &amp;fatter</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="37"/>
        <source>Ema&amp;grecer</source>
        <translation>Get &amp;thinner</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="37"/>
        <source>E&amp;magrecer</source>
        <translation>Get &amp;thinner</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="38"/>
        <source>Cre&amp;scer</source>
        <translation>G&amp;row</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="38"/>
        <source>&amp;Crescer</source>
        <translation>G&amp;row</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="39"/>
        <source>Di&amp;minuir</source>
        <translation>Shr&amp;ink</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="39"/>
        <source>&amp;Diminuir</source>
        <translation>Shr&amp;ink</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="48"/>
        <source>Identidade</source>
        <translation>Identity</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="48"/>
        <source>Identidade Virtual</source>
        <translation>Virtual Identity</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="49"/>
        <source>Emoção</source>
        <translation>Emotion</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="49"/>
        <source>Emoções</source>
        <translation>Emotions</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="50"/>
        <source>Ação</source>
        <translation>Action</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="50"/>
        <source>Ações</source>
        <translation>Actions</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="51"/>
        <source>Visão</source>
        <translation>View</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="51"/>
        <source>Visões</source>
        <translation>Views</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="52"/>
        <source>Aparência</source>
        <translation>Looks</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="62"/>
        <source>Abre a identidade virtual</source>
        <translation>Opens the virtual identity</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="63"/>
        <source>Abre o menu de %1</source>
        <translation>Opens the menu of %1</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="84"/>
        <source>&amp;Menu do que está à frente</source>
        <translation>&amp;Menu of what is ahead</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="88"/>
        <source>&amp;Quem está perto</source>
        <translation>Who is &amp;near</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="91"/>
        <source>&amp;Onde estou</source>
        <translation>&amp;Where am I</translation>
    </message>
    <message>
        <location filename="../options_menu.cpp" line="93"/>
        <source>&amp;Preferências...</source>
        <translation>&amp;Preferences...</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::PreferencesDialog</name>
    <message>
        <location filename="../preferences_dialog.cpp" line="34"/>
        <source>Preferências</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="40"/>
        <source>Geral</source>
        <translation>General</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="43"/>
        <source>&amp;Efeitos sonoros</source>
        <translation>Sound &amp;effects</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="49"/>
        <source>&amp;Música</source>
        <translation>&amp;Music</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="55"/>
        <source>&amp;Notificações da área de trabalho</source>
        <translation>Desktop &amp;notifications</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="61"/>
        <source>sem limite</source>
        <translation>no limit</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="62"/>
        <source>&amp;Quadros por segundo em segundo plano:</source>
        <translation>&amp;Frames a second in the background:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="65"/>
        <source>Automático</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="68"/>
        <source>&amp;Idioma:</source>
        <translation>&amp;Language:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="72"/>
        <source>&amp;Tamanho do texto da conversa:</source>
        <translation>Chat &amp;text size:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="73"/>
        <source>Mostrar &amp;horário das linhas</source>
        <translation>Show each line&apos;s &amp;time</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="79"/>
        <source>separadas por vírgulas</source>
        <translation>separated by commas</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="81"/>
        <source>Uma linha com seu apelido ou com uma destas palavras fica marcada e toca um som. Separe as palavras por vírgulas; acentos e maiúsculas não contam.</source>
        <translation>A line with your nickname or one of these words is marked and plays a sound. Separate the words with commas; accents and capitals do not matter.</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="83"/>
        <source>Palavras de &amp;destaque:</source>
        <translation>&amp;Highlight words:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="86"/>
        <source>Para sempre</source>
        <translation>For ever</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="86"/>
        <source>30 dias</source>
        <translation>30 days</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="86"/>
        <source>90 dias</source>
        <translation>90 days</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="86"/>
        <source>365 dias</source>
        <translation>365 days</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="86"/>
        <source>Não guardar</source>
        <translation>Do not keep</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="89"/>
        <source>&amp;Guardar conversas para a busca:</source>
        <translation>&amp;Keep the chat for search:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="90"/>
        <source>&amp;Apagar todo o histórico...</source>
        <translation>&amp;Erase all the history...</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="96"/>
        <source>Volume dos efeitos sonoros</source>
        <translation>Sound effects volume</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="97"/>
        <source>Volume da música</source>
        <translation>Music volume</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="105"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="106"/>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="112"/>
        <source>Sem olhar a tela</source>
        <translation>Without seeing the screen</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="130"/>
        <source>O leitor de tela diz, sem você ir até lá</source>
        <translation>The screen reader says, without you going there</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="132"/>
        <source>as linhas dos outros para todos</source>
        <translation>the others&apos; lines to everybody</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="133"/>
        <source>as linhas só para você</source>
        <translation>the lines to you alone</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="134"/>
        <source>as menções a você</source>
        <translation>the mentions of you</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="135"/>
        <source>os avisos da conexão</source>
        <translation>the connection&apos;s notices</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="136"/>
        <source>quem chega e quem sai</source>
        <translation>who arrives and who leaves</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="137"/>
        <source>como terminou uma caminhada</source>
        <translation>how a walk ended</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="138"/>
        <source>Sinais sonoros (no volume dos efeitos)</source>
        <translation>Sound signals (at the sound effects&apos; volume)</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="140"/>
        <source>quem chega e quem sai, do lado em que está</source>
        <translation>who arrives and who leaves, from the side where they stand</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="142"/>
        <source>um baque quando o caminho está bloqueado</source>
        <translation>a bump when the way is blocked</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="143"/>
        <source>passos ao andar</source>
        <translation>footsteps while walking</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::RecipientBox</name>
    <message>
        <location filename="../recipient_box.cpp" line="23"/>
        <source>Contato</source>
        <translation>Contact</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="73"/>
        <source>(%1 saiu)</source>
        <translation>(%1 left)</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="78"/>
        <source> (Só até o Tivaro fechar: o user.ini não pôde guardar.)</source>
        <translation> (Until Tivaro closes only: user.ini could not keep it.)</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="84"/>
        <source>Você não verá mais as mensagens de %1.</source>
        <translation>You will no longer see the messages of %1.</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="84"/>
        <source>Você volta a ver as mensagens de %1.</source>
        <translation>You see the messages of %1 again.</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="91"/>
        <source>%1 está nos seus contatos.</source>
        <translation>%1 is in your contacts.</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="91"/>
        <source>%1 saiu dos seus contatos.</source>
        <translation>%1 left your contacts.</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="101"/>
        <source>&amp;Deixar de ignorar %1</source>
        <translation>Stop &amp;ignoring %1</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="101"/>
        <source>&amp;Ignorar %1</source>
        <translation>&amp;Ignore %1</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="103"/>
        <source>&amp;Remover %1 dos contatos</source>
        <translation>&amp;Remove %1 from contacts</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="103"/>
        <source>&amp;Adicionar %1 aos contatos</source>
        <translation>&amp;Add %1 to contacts</translation>
    </message>
    <message>
        <location filename="../recipient_box.cpp" line="105"/>
        <source>&amp;Conversa privada com %1</source>
        <translation>Private &amp;conversation with %1</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::SearchWindow</name>
    <message>
        <location filename="../search_window.cpp" line="154"/>
        <source>Procurar nas conversas</source>
        <translation>Search the chats</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="154"/>
        <source>Menções</source>
        <translation>Mentions</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="155"/>
        <source>Filtrar: palavras, &quot;uma frase&quot;, de:nome</source>
        <translation>Filter: words, &quot;a phrase&quot;, de:name</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="156"/>
        <source>Palavras, &quot;uma frase&quot;, de:nome</source>
        <translation>Words, &quot;a phrase&quot;, de:name</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="157"/>
        <source>Procurar</source>
        <translation>Search</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="157"/>
        <source>Filtrar menções</source>
        <translation>Filter mentions</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="159"/>
        <source>Acentos e maiúsculas não contam; a última palavra pode estar pela metade; de:nome procura o que alguém disse. Seta para baixo vai aos resultados.</source>
        <translation>Accents and capitals do not count; the last word may be half typed; de:name looks for what somebody said. Down arrow goes to the results.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="161"/>
        <source>Resultados</source>
        <translation>Results</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="162"/>
        <source>&amp;Exportar...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="201"/>
        <source>aviso</source>
        <translation>notice</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="213"/>
        <source>Nenhuma menção ainda: uma linha com seu apelido ou com uma palavra de destaque aparece aqui.</source>
        <translation>No mentions yet: a line with your nickname or a highlight word shows here.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="216"/>
        <source>Nenhuma linha encontrada.</source>
        <translation>No line found.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="217"/>
        <source>As %1 linhas mais recentes encontradas.</source>
        <translation>The %1 most recent lines found.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="218"/>
        <source>1 linha encontrada.</source>
        <translation>1 line found.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="219"/>
        <source>%1 linhas encontradas.</source>
        <translation>%1 lines found.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="224"/>
        <source>busca.txt</source>
        <translation>search.txt</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="224"/>
        <source>mencoes.txt</source>
        <translation>mentions.txt</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="228"/>
        <source>%1 linhas exportadas para %2.</source>
        <translation>%1 lines exported to %2.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="229"/>
        <source>Não foi possível escrever %1.</source>
        <translation>Could not write %1.</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="240"/>
        <source>em %1 às %2, no mundo %3</source>
        <translation>on %1 at %2, in the world %3</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="243"/>
        <source>Aviso %1: %2</source>
        <translation>Notice %1: %2</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="244"/>
        <source>%1, só para %2, %3: %4</source>
        <translation>%1, to %2 alone, %3: %4</translation>
    </message>
    <message>
        <location filename="../search_window.cpp" line="245"/>
        <source>%1, para %2, %3: %4</source>
        <translation>%1, to %2, %3: %4</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::StatusLine</name>
    <message>
        <location filename="../status_line.cpp" line="26"/>
        <source>O disco está quase cheio: as conversas deixaram de ser gravadas.</source>
        <translation>The disk is nearly full: conversations are no longer being saved.</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="28"/>
        <source>Trazendo as conversas antigas para a busca: %1 de %2 páginas...</source>
        <translation>Bringing the earlier chats into the search: %1 of %2 pages...</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="31"/>
        <source>As conversas antigas estão na busca (%1 linhas).</source>
        <translation>The earlier chats are in the search (%1 lines).</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="38"/>
        <source>O arquivo das conversas estava danificado: foi posto à parte em %1, e um novo começou.</source>
        <translation>The chat store was damaged: it was set aside as %1, and a new one begun.</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="40"/>
        <source>As conversas não estão sendo guardadas para a busca (%1); a conversa continua.</source>
        <translation>The chat is not being kept for search (%1); the chat goes on.</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="61"/>
        <source>Conectando ao Tivaro...</source>
        <translation>Connecting to Tivaro...</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="63"/>
        <source>Você está conectado ao mundo %1!</source>
        <translation>You are connected to the world %1!</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="66"/>
        <source>Conexão Falhou! Reconectando em %1 s...</source>
        <translation>Connection failed! Reconnecting in %1 s...</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="67"/>
        <source>Conexão Falhou!</source>
        <translation>Connection failed!</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="70"/>
        <source>Desconectado do Tivaro!</source>
        <translation>Disconnected from Tivaro!</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="73"/>
        <source>O mundo recusou a entrada: %1</source>
        <translation>The world refused the entry: %1</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="79"/>
        <source>%1 entrou no mundo.</source>
        <translation>%1 entered the world.</translation>
    </message>
    <message>
        <location filename="../status_line.cpp" line="79"/>
        <source>%1 saiu do mundo.</source>
        <translation>%1 left the world.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::TfSobre</name>
    <message>
        <location filename="../about_box.cpp" line="23"/>
        <source>Sobre o Tivaro</source>
        <translation>About Tivaro</translation>
    </message>
    <message>
        <location filename="../about_box.cpp" line="38"/>
        <source>Versão %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <location filename="../about_box.cpp" line="56"/>
        <source>Software livre, feito para quem gosta de conversar e passear em mundos 3D.</source>
        <translation>Free software, made for people who like to chat and stroll in 3D worlds.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::TfrmHTML</name>
    <message>
        <location filename="../url_chooser.cpp" line="16"/>
        <source>Abrir qual URL?</source>
        <translation>Open which URL?</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="28"/>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="34"/>
        <source>Confirmação</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="59"/>
        <source>Abrir a URL : 
%1 ?</source>
        <translation>Open the URL: 
%1 ?</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="60"/>
        <source>Abrir a URL : 
%1
%2 ?</source>
        <translation>Open the URL : 
%1
%2 ?</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::TopPanel</name>
    <message>
        <location filename="../top_panel.cpp" line="79"/>
        <location filename="../top_panel.cpp" line="82"/>
        <source>Mundo</source>
        <translation>World</translation>
    </message>
    <message>
        <location filename="../top_panel.cpp" line="80"/>
        <source>E&amp;ntrar</source>
        <translation>E&amp;nter world</translation>
    </message>
    <message>
        <location filename="../top_panel.cpp" line="81"/>
        <source>Entra no mundo escolhido (ou tecle Enter na caixa)</source>
        <translation>Enters the chosen world (or press Enter in the box)</translation>
    </message>
    <message>
        <location filename="../top_panel.cpp" line="83"/>
        <source>Barra de ferramentas</source>
        <translation>Tool bar</translation>
    </message>
    <message>
        <location filename="../top_panel.cpp" line="84"/>
        <source>O logotipo do Tivaro; gira enquanto o mundo se conecta.</source>
        <translation>The Tivaro logo; it turns while the world connects.</translation>
    </message>
</context>
<context>
    <name>tivaro::world::TdModule</name>
    <message>
        <location filename="../../world/connection_manager.cpp" line="21"/>
        <source>Erro no restabelecimento da conexão.</source>
        <translation>Could not re-establish the connection.</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="148"/>
        <source>Não foi possível desenhar o gráfico.</source>
        <translation>The picture could not be drawn.</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="225"/>
        <source>Descrição: </source>
        <translation>Description: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="226"/>
        <source>Estado/Local: </source>
        <translation>State/Place: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="227"/>
        <source>Idade: </source>
        <translation>Age: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="228"/>
        <source>Nascimento: </source>
        <translation>Birth date: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="229"/>
        <source>Sexo: </source>
        <translation>Sex: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="229"/>
        <source>Masculino</source>
        <translation>Male</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="229"/>
        <source>Feminino</source>
        <translation>Female</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="230"/>
        <source>País: </source>
        <translation>Country: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="230"/>
        <source>Brasil</source>
        <translation>Brazil</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="230"/>
        <source>Outro</source>
        <translation>Other</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="232"/>
        <source>Informações do usuário %1</source>
        <translation>About user %1</translation>
    </message>
</context>
</TS>
