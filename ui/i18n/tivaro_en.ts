<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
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
        <location filename="../main.cpp" line="82"/>
        <source>O Tivaro não roda como administrador (root) com a proteção do navegador ligada. Rode-o como um usuário comum ou, sabendo o que faz, com QTWEBENGINE_DISABLE_SANDBOX=1.</source>
        <translation>Tivaro does not run as the administrator (root) with the browser&apos;s protection on. Run it as an ordinary user or, if you know what you are doing, with QTWEBENGINE_DISABLE_SANDBOX=1.</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="91"/>
        <source>A pasta Media do Tivaro não foi encontrada (procurada em %1). Reinstale o programa ou rode-o de uma pasta que tenha a pasta Media.</source>
        <translation>Tivaro&apos;s Media folder was not found (looked for in %1). Reinstall the program or run it from a folder that holds the Media folder.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::ChatView</name>
    <message>
        <location filename="../chat_view.cpp" line="105"/>
        <source>Conversa</source>
        <translation>Chat</translation>
    </message>
    <message>
        <location filename="../chat_view.cpp" line="187"/>
        <source>(%1 linhas anteriores: veja Arquivo → Histórico de conversas)</source>
        <translation>(%1 earlier lines: see File → Chat history)</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::ConversationsWindow</name>
    <message>
        <location filename="../conversations_window.cpp" line="147"/>
        <source>Conversas</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="148"/>
        <source>Nenhuma conversa privada ainda. Uma linha que alguém mandar só para você abre a conversa aqui; para começar uma, escolha a pessoa na lista &quot;Para&quot; e, no menu dela (clique direito ou tecla de menu), Conversa privada.</source>
        <translation>No private conversation yet. A line somebody sends to you alone opens its conversation here; to start one, pick the person in the &quot;To&quot; list and, in their menu (right click or the menu key), Private conversation.</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="151"/>
        <source>Conversas privadas</source>
        <translation>Private conversations</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="159"/>
        <source>Conversa com %1</source>
        <translation>Conversation with %1</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="161"/>
        <source>Mensagem para %1</source>
        <translation>Message to %1</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="163"/>
        <source>&amp;Enviar</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="164"/>
        <source>Enviar para %1</source>
        <translation>Send to %1</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="100"/>
        <source>não enviada: %1 não está mais no mundo</source>
        <translation>not sent: %1 is no longer in the world</translation>
    </message>
    <message>
        <location filename="../conversations_window.cpp" line="124"/>
        <source>Última linha às %1</source>
        <translation>Last line at %1</translation>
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
        <location filename="../history_window.cpp" line="29"/>
        <source>Histórico de conversas</source>
        <translation>Chat history</translation>
    </message>
    <message>
        <location filename="../history_window.cpp" line="48"/>
        <source>Conversa atual</source>
        <translation>Current conversation</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::IdentityForm</name>
    <message>
        <location filename="../identity_form.cpp" line="168"/>
        <source>Identidade Virtual</source>
        <translation>Virtual Identity</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="169"/>
        <source>Personagem*</source>
        <translation>Character*</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="169"/>
        <source>Apelido*</source>
        <translation>Nickname*</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="169"/>
        <source>Sexo</source>
        <translation>Sex</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="169"/>
        <source>Nascimento</source>
        <translation>Birth date</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="170"/>
        <source>Idade</source>
        <translation>Age</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="170"/>
        <source>País</source>
        <translation>Country</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="170"/>
        <source>Estado/Local</source>
        <translation>State/Place</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="170"/>
        <source>Comentário</source>
        <translation>Comment</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="177"/>
        <source>* Preenchimento    Obrigatório</source>
        <translation>* Required    fields</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="178"/>
        <source>Masculino</source>
        <translation>Male</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="179"/>
        <source>Feminino</source>
        <translation>Female</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="180"/>
        <source>Brasil</source>
        <translation>Brazil</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="181"/>
        <source>Outro</source>
        <translation>Other</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="182"/>
        <source>&amp;Confirmar</source>
        <translation>&amp;Confirm</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="183"/>
        <source>C&amp;ancelar</source>
        <translation>C&amp;ancel</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="184"/>
        <source>Personagem escolhido</source>
        <translation>Chosen character</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="256"/>
        <source>Informações não preenchidas corretamente!</source>
        <translation>Some fields are not filled in correctly!</translation>
    </message>
    <message>
        <location filename="../identity_form.cpp" line="267"/>
        <source>A identidade vale para esta sessão, mas não pôde ser guardada em %1: na próxima vez, preencha-a de novo.</source>
        <translation>The identity holds for this session, but it could not be saved in %1: fill it in again next time.</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::MainWindow</name>
    <message>
        <location filename="../main_window.cpp" line="376"/>
        <location filename="../main_window.cpp" line="377"/>
        <location filename="../main_window.cpp" line="387"/>
        <source>Mundo</source>
        <translation>World</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="389"/>
        <source>As setas andam e viram; Page Up, Page Down e End mudam a câmera; as outras teclas escrevem a mensagem.</source>
        <translation>The arrows walk and turn; Page Up, Page Down and End move the camera; other keys type the message.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="386"/>
        <source>O logotipo do Tivaro; gira enquanto o mundo se conecta.</source>
        <translation>The Tivaro logo; it turns while the world connects.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="306"/>
        <source>Abrir a URL : 
%1 ?</source>
        <translation>Open the URL: 
%1 ?</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="378"/>
        <location filename="../main_window.cpp" line="379"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="380"/>
        <source>&amp;Enviar       </source>
        <translation>&amp;Send       </translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="381"/>
        <source>Para</source>
        <translation>To</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="383"/>
        <source>A quem vai a mensagem. A tecla de menu abre: ignorar, contatos, conversa privada.</source>
        <translation>Whom the message goes to. The menu key opens: ignore, contacts, private conversation.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="384"/>
        <source>&amp;Identidade</source>
        <translation>&amp;Identity</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="385"/>
        <source>Barra de ferramentas</source>
        <translation>Tool bar</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="417"/>
        <source>&amp;Arquivo</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="418"/>
        <source>&amp;Reconectar</source>
        <translation>&amp;Reconnect</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="422"/>
        <source>&amp;Desconectar Tivaro</source>
        <translation>&amp;Disconnect Tivaro</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="423"/>
        <source>&amp;Histórico de conversas</source>
        <translation>Chat &amp;history</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="424"/>
        <source>&amp;Conversas privadas</source>
        <translation>Private &amp;conversations</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="426"/>
        <source>Con&amp;tatos</source>
        <translation>Con&amp;tacts</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="429"/>
        <source>Salvar &amp;imagem do mundo</source>
        <translation>Save world &amp;picture</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="431"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="433"/>
        <source>&amp;Opções</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="445"/>
        <source>&amp;Identidade Virtual</source>
        <translation>&amp;Virtual Identity</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="446"/>
        <source>&amp;Alegria</source>
        <translation>&amp;Joy</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="447"/>
        <source>&amp;Tristeza</source>
        <translation>&amp;Sadness</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="448"/>
        <source>&amp;Raiva</source>
        <translation>&amp;Anger</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="449"/>
        <source>&amp;Normal</source>
        <translation>&amp;Normal</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="450"/>
        <source>A&amp;cenar</source>
        <translation>&amp;Wave</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="450"/>
        <source>&amp;Acenar</source>
        <translation>&amp;Wave</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="451"/>
        <source>&amp;Beijar</source>
        <translation>&amp;Kiss</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="452"/>
        <source>C&amp;umprimentar</source>
        <translation>&amp;Greet</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="452"/>
        <source>&amp;Cumprimentar</source>
        <translation>&amp;Greet</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="453"/>
        <source>&amp;Dançar</source>
        <translation>&amp;Dance</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="454"/>
        <source>&amp;1ª Pessoa</source>
        <translation>&amp;1st Person</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="455"/>
        <source>3ª Pessoa Perto</source>
        <translation>3rd Person Near</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="455"/>
        <source>&amp;3ª Pessoa Perto</source>
        <translation>&amp;3rd Person Near</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="456"/>
        <source>3ª Pessoa Longe</source>
        <translation>3rd Person Far</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="456"/>
        <source>3ª &amp;Pessoa Longe</source>
        <translation>3rd &amp;Person Far</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="457"/>
        <source>&amp;Engordar</source>
        <translation>Get &amp;fatter</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="458"/>
        <source>Ema&amp;grecer</source>
        <translation>Get &amp;thinner</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="458"/>
        <source>E&amp;magrecer</source>
        <translation>Get &amp;thinner</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="459"/>
        <source>Cre&amp;scer</source>
        <translation>G&amp;row</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="459"/>
        <source>&amp;Crescer</source>
        <translation>G&amp;row</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="460"/>
        <source>Di&amp;minuir</source>
        <translation>Shr&amp;ink</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="460"/>
        <source>&amp;Diminuir</source>
        <translation>Shr&amp;ink</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="469"/>
        <source>Identidade</source>
        <translation>Identity</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="469"/>
        <source>Identidade Virtual</source>
        <translation>Virtual Identity</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="470"/>
        <source>Emoção</source>
        <translation>Emotion</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="470"/>
        <source>Emoções</source>
        <translation>Emotions</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="471"/>
        <source>Ação</source>
        <translation>Action</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="471"/>
        <source>Ações</source>
        <translation>Actions</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="472"/>
        <source>Visão</source>
        <translation>View</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="472"/>
        <source>Visões</source>
        <translation>Views</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="473"/>
        <source>Aparência</source>
        <translation>Looks</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="481"/>
        <source>Abre a identidade virtual</source>
        <translation>Opens the virtual identity</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="482"/>
        <source>Abre o menu de %1</source>
        <translation>Opens the menu of %1</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="503"/>
        <source>&amp;Menu do que está à frente</source>
        <translation>&amp;Menu of what is ahead</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="507"/>
        <source>Não há nada no meio da vista: vire-se para uma pessoa ou um objeto.</source>
        <translation>Nothing is in the middle of the view: turn to a person or an object.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="509"/>
        <source>&amp;Preferências...</source>
        <translation>&amp;Preferences...</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="511"/>
        <source>Aj&amp;uda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="512"/>
        <source>&amp;Conteúdo</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="513"/>
        <source>&amp;Sobre...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="549"/>
        <location filename="../main_window.cpp" line="580"/>
        <source>Não foi possível conectar a %1.</source>
        <translation>Could not connect to %1.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="614"/>
        <source>Não foi possível salvar a imagem do mundo em %1.</source>
        <translation>Could not save the world picture in %1.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="622"/>
        <source>Imagem do mundo salva em %1</source>
        <translation>World picture saved in %1</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="655"/>
        <source>Conectando ao Tivaro...</source>
        <translation>Connecting to Tivaro...</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="659"/>
        <source>Você está conectado ao mundo %1!</source>
        <translation>You are connected to the world %1!</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="667"/>
        <location filename="../main_window.cpp" line="682"/>
        <source>Desconectado do Tivaro!</source>
        <translation>Disconnected from Tivaro!</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="671"/>
        <source>Problema na Conexão!</source>
        <translation>Connection problem!</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="675"/>
        <source>Conexão Falhou! Reconectando em %1 s...</source>
        <translation>Connection failed! Reconnecting in %1 s...</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="676"/>
        <source>Conexão Falhou!</source>
        <translation>Connection failed!</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="744"/>
        <source>%1 não está mais no mundo: a mensagem não foi enviada.</source>
        <translation>%1 is no longer in the world: the message was not sent.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="756"/>
        <source>%1 não está mais no mundo.</source>
        <translation>%1 is no longer in the world.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="762"/>
        <source>Escolha em &quot;Para&quot; a quem enviar.</source>
        <translation>Choose in &quot;To&quot; whom to send it to.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="763"/>
        <source>%1 saiu do mundo: escolha outra pessoa em &quot;Para&quot;.</source>
        <translation>%1 left the world: choose somebody else in &quot;To&quot;.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="784"/>
        <source>(%1 saiu)</source>
        <translation>(%1 left)</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="848"/>
        <source>%1 entrou no mundo.</source>
        <translation>%1 entered the world.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="848"/>
        <source>%1 saiu do mundo.</source>
        <translation>%1 left the world.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="857"/>
        <source>Contatos</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="890"/>
        <source>As preferências valem até o Tivaro fechar: não foi possível gravá-las em %1.</source>
        <translation>The preferences hold until Tivaro closes: they could not be saved in %1.</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="906"/>
        <source>&amp;Deixar de ignorar</source>
        <translation>&amp;Stop ignoring</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="906"/>
        <source>&amp;Ignorar</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="908"/>
        <source>&amp;Remover dos contatos</source>
        <translation>&amp;Remove from contacts</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="908"/>
        <source>&amp;Adicionar aos contatos</source>
        <translation>&amp;Add to contacts</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="910"/>
        <source>&amp;Conversa privada</source>
        <translation>&amp;Private conversation</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="945"/>
        <source>%1 (no mundo)</source>
        <translation>%1 (in the world)</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="948"/>
        <source>%1 (fora do mundo)</source>
        <translation>%1 (not in the world)</translation>
    </message>
    <message>
        <location filename="../main_window.cpp" line="951"/>
        <source>Nenhum contato: use o menu da lista &quot;Para&quot;</source>
        <translation>No contacts: use the menu of the &quot;To&quot; list</translation>
    </message>
</context>
<context>
    <name>tivaro::ui::PreferencesDialog</name>
    <message>
        <location filename="../preferences_dialog.cpp" line="28"/>
        <source>Preferências</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="31"/>
        <source>&amp;Efeitos sonoros</source>
        <translation>Sound &amp;effects</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="36"/>
        <source>&amp;Música</source>
        <translation>&amp;Music</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="41"/>
        <source>&amp;Notificações da área de trabalho</source>
        <translation>Desktop &amp;notifications</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="46"/>
        <source>sem limite</source>
        <translation>no limit</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="47"/>
        <source>&amp;Quadros por segundo em segundo plano:</source>
        <translation>&amp;Frames a second in the background:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="50"/>
        <source>Automático</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="53"/>
        <source>&amp;Idioma:</source>
        <translation>&amp;Language:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="56"/>
        <source>&amp;Tamanho do texto da conversa:</source>
        <translation>Chat &amp;text size:</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="57"/>
        <source>Mostrar &amp;horário das linhas</source>
        <translation>Show each line&apos;s &amp;time</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="62"/>
        <source>Volume dos efeitos sonoros</source>
        <translation>Sound effects volume</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="63"/>
        <source>Volume da música</source>
        <translation>Music volume</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="71"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../preferences_dialog.cpp" line="72"/>
        <source>Cancelar</source>
        <translation>Cancel</translation>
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
        <location filename="../url_chooser.cpp" line="17"/>
        <source>Abrir qual URL?</source>
        <translation>Open which URL?</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="29"/>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="36"/>
        <source>Confirmação</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="58"/>
        <source>Abrir a URL : 
%1
%2 ?</source>
        <translation>Open the URL : 
%1
%2 ?</translation>
    </message>
    <message>
        <location filename="../url_chooser.cpp" line="61"/>
        <source>O endereço %1 não foi aberto: só se abrem endereços da web (http, https), de FTP e de e-mail.</source>
        <translation>The address %1 was not opened: only web (http, https), FTP and e-mail addresses are opened.</translation>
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
        <location filename="../../world/connection_manager.cpp" line="135"/>
        <source>Não foi possível desenhar o gráfico.</source>
        <translation>The picture could not be drawn.</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="203"/>
        <source>Descrição: </source>
        <translation>Description: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="204"/>
        <source>Estado/Local: </source>
        <translation>State/Place: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="205"/>
        <source>Idade: </source>
        <translation>Age: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="206"/>
        <source>Nascimento: </source>
        <translation>Birth date: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="207"/>
        <source>Sexo: </source>
        <translation>Sex: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="207"/>
        <source>Masculino</source>
        <translation>Male</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="207"/>
        <source>Feminino</source>
        <translation>Female</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="208"/>
        <source>País: </source>
        <translation>Country: </translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="208"/>
        <source>Brasil</source>
        <translation>Brazil</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="208"/>
        <source>Outro</source>
        <translation>Other</translation>
    </message>
    <message>
        <location filename="../../world/connection_manager.cpp" line="210"/>
        <source>Informações do usuário %1</source>
        <translation>About user %1</translation>
    </message>
</context>
</TS>
