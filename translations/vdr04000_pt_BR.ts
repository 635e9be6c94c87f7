<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>AdminCommand</name>
    <message>
        <source>The database: sqlite:PATH (a SQLite file, created when missing) or postgresql://user:pass@host:port/db. Default: appserver.sqlite in the user&apos;s data directory. Environment: APPSERVER_DATABASE.</source>
        <translation>O banco de dados: sqlite:PATH (um arquivo SQLite, criado se não existir) ou postgresql://user:pass@host:port/db. Padrão: appserver.sqlite no diretório de dados do usuário. Ambiente: APPSERVER_DATABASE.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Mostra esta ajuda.</translation>
    </message>
    <message>
        <source>appserver: cannot open the database: %1</source>
        <translation>appserver: não é possível abrir o banco de dados: %1</translation>
    </message>
</context>
<context>
    <name>AdminCommands</name>
    <message>
        <source>list or add the languages offered</source>
        <translation>lista ou acrescenta os idiomas oferecidos</translation>
    </message>
    <message>
        <source>write the translation rows</source>
        <translation>escreve os registros de tradução</translation>
    </message>
    <message>
        <source>count them</source>
        <translation>conta os registros</translation>
    </message>
    <message>
        <source>show the version record</source>
        <translation>mostra o registro de versão</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 ou %2</translation>
    </message>
</context>
<context>
    <name>Ansi</name>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; cannot be written in the Windows-1252 code page</source>
        <translation>%1 &quot;%2&quot; contém caracteres que não existem na página de código Windows-1252</translation>
    </message>
</context>
<context>
    <name>AppserverMain</name>
    <message>
        <source>appserver: %1
Try appserver --help.
</source>
        <translation>appserver: %1
Experimente appserver --help.
</translation>
    </message>
</context>
<context>
    <name>CaptureCommand</name>
    <message>
        <source>Stopped by %1 at %2:%3</source>
        <translation>Interrompido por %1 em %2:%3</translation>
    </message>
    <message>
        <source>no form files (%1) in %2</source>
        <translation>nenhum arquivo de formulário (%1) em %2</translation>
    </message>
    <message>
        <source>No form files (%1) in %2</source>
        <translation>Nenhum arquivo de formulário (%1) em %2</translation>
    </message>
    <message>
        <source>The capture was not confirmed: nothing was stored</source>
        <translation>A captura não foi confirmada: nada foi gravado</translation>
    </message>
    <message>
        <source>The server knows no language %1 (it knows: %2)</source>
        <translation>O servidor não conhece o idioma %1 (ele conhece: %2)</translation>
    </message>
    <message>
        <source>The capture cannot start</source>
        <translation>A captura não pode começar</translation>
    </message>
    <message>
        <source>changed captions: %1, stored captions no longer in the forms: %2</source>
        <translation>legendas alteradas: %1, legendas armazenadas que não estão mais nos formulários: %2</translation>
    </message>
    <message>
        <source>files: %1, lines: %2, captions looked up: %3, rows it would insert: %4, time: %5 s</source>
        <translation>arquivos: %1, linhas: %2, legendas consultadas: %3, registros que seriam inseridos: %4, tempo: %5 s</translation>
    </message>
    <message>
        <source>files: %1, lines: %2, captions looked up: %3, rows inserted: %4, time: %5 s</source>
        <translation>arquivos: %1, linhas: %2, legendas consultadas: %3, registros inseridos: %4, tempo: %5 s</translation>
    </message>
    <message>
        <source>stopped before the scan</source>
        <translation>interrompido antes da varredura</translation>
    </message>
    <message>
        <source>stopped at %1:%2</source>
        <translation>interrompido em %1:%2</translation>
    </message>
</context>
<context>
    <name>CaptureMain</name>
    <message>
        <source>capture: %1
Try &apos;capture --help&apos;.
</source>
        <translation>capture: %1
Experimente &apos;capture --help&apos;.
</translation>
    </message>
</context>
<context>
    <name>CaptureOptions</name>
    <message>
        <source>Captures the captions of eMbedded Visual Basic form files into the translation table of an
application server, as the capture window of the Cli_Vdr04000 module does, without a screen.
Each DIRECTORY&apos;s files are listed and selected in turn, as in the window; a file already
selected is refused with the window&apos;s message and the rest go on.

With --check nothing is stored: each caption a run would insert is printed once, as
  FILE:LINE: FORM.COMPONENT: new caption &quot;VALUE&quot;
or, when the table holds another value for that component&apos;s caption, as
  FILE:LINE: FORM.COMPONENT: changed caption &quot;NEW&quot; (the table holds &quot;OLD&quot;)
and each stored row of a scanned form that the form no longer holds, as
  FILE: FORM.COMPONENT: caption &quot;OLD&quot; is no longer in the form
A run tells the same in its report. Nothing stored is ever changed or deleted.

SIGINT or SIGTERM during the scan stops it where it is, as the window&apos;s Cancel button does,
and the report says where; a second one ends the command at once.

Exit status: 0 on success (a check: every caption is known), 3 when a check found new or
changed captions (or, with --fail-on-removed, captions no longer in the forms), 1 when the
capture failed, 2 on a usage error.</source>
        <translation>Captura as legendas dos arquivos de formulário do eMbedded Visual Basic para a tabela de tradução
de um servidor de aplicação, como faz a janela de captura do módulo Cli_Vdr04000, sem tela.
Os arquivos de cada DIRECTORY são listados e selecionados um após o outro, como na janela; um arquivo
já selecionado é recusado com a mensagem da janela e os demais prosseguem.

Com --check nada é armazenado: cada legenda que uma execução inseriria é impressa uma vez, como
  ARQUIVO:LINHA: FORMULÁRIO.COMPONENTE: legenda nova &quot;VALOR&quot;
ou, quando a tabela tem outro valor para a legenda desse componente, como
  ARQUIVO:LINHA: FORMULÁRIO.COMPONENTE: legenda alterada &quot;NOVO&quot; (a tabela tem &quot;ANTIGO&quot;)
e cada registro armazenado de um formulário varrido que o formulário não tem mais, como
  ARQUIVO: FORMULÁRIO.COMPONENTE: a legenda &quot;ANTIGO&quot; não está mais no formulário
Uma execução informa o mesmo no seu relatório. Nada do que está armazenado é alterado ou excluído.

SIGINT ou SIGTERM durante a varredura a interrompe onde estiver, como faz o botão Cancelar da janela,
e o relatório diz onde; um segundo sinal encerra o comando imediatamente.

Código de saída: 0 em caso de sucesso (numa verificação: todas as legendas são conhecidas), 3 quando
uma verificação encontrou legendas novas ou alteradas (ou, com --fail-on-removed, legendas que não
estão mais nos formulários), 1 quando a captura falhou, 2 em caso de erro de uso.</translation>
    </message>
    <message>
        <source>Language of the new rows: its code, or the text the server lists for it, in any letter case.</source>
        <translation>Idioma dos novos registros: o seu código, ou o texto que o servidor lista para ele, em maiúsculas ou minúsculas.</translation>
    </message>
    <message>
        <source>Application server address (overrides the settings).</source>
        <translation>Endereço do servidor de aplicação (prevalece sobre as configurações).</translation>
    </message>
    <message>
        <source>Confirm the capture without asking.</source>
        <translation>Confirma a captura sem perguntar.</translation>
    </message>
    <message>
        <source>Type the directory into the window instead of choosing it in the dialog: lists its *.Dfm files instead of its *.Ebf files.</source>
        <translation>Digita o diretório na janela em vez de escolhê-lo no diálogo: lista os seus arquivos *.Dfm em vez dos seus arquivos *.Ebf.</translation>
    </message>
    <message>
        <source>Look up every caption as a run does, but store nothing, ask nothing and stamp no version: print each caption a run would insert.</source>
        <translation>Consulta cada legenda como uma execução faz, mas não armazena nada, não pergunta nada e não registra versão: imprime cada legenda que uma execução inseriria.</translation>
    </message>
    <message>
        <source>With --check: exit 3 also when stored rows of the scanned forms are no longer in the forms.</source>
        <translation>Com --check: sai com 3 também quando registros armazenados dos formulários varridos não estão mais nos formulários.</translation>
    </message>
    <message>
        <source>Write a report of what the run or check did to FILE: JSON for *.json, CSV for *.csv, SARIF 2.1.0 for *.sarif, JUnit XML for *.xml, one HTML page for *.html. Written whole once the run has ended, however it ended. May be given more than once.</source>
        <translation>Grava em FILE um relatório do que a execução ou a verificação fez: JSON para *.json, CSV para *.csv, SARIF 2.1.0 para *.sarif, JUnit XML para *.xml, uma página HTML para *.html. Gravado por inteiro quando a execução termina, seja qual for o desfecho. Pode ser dado mais de uma vez.</translation>
    </message>
    <message>
        <source>Print each finding as an annotation a CI system shows on the line it names: github for GitHub Actions&apos; ::warning and ::notice lines.</source>
        <translation>Imprime cada achado como uma anotação que um sistema de CI mostra na linha que ela indica: github para as linhas ::warning e ::notice do GitHub Actions.</translation>
    </message>
    <message>
        <source>--annotations wants github, not &quot;%1&quot;</source>
        <translation>--annotations espera github, não &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Directories of the form files.</source>
        <translation>Diretórios dos arquivos de formulário.</translation>
    </message>
    <message>
        <source>--language CODE is required</source>
        <translation>--language CODE é obrigatório</translation>
    </message>
    <message>
        <source>a DIRECTORY is required</source>
        <translation>é preciso informar um DIRECTORY</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 não existe</translation>
    </message>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 não é um diretório</translation>
    </message>
    <message>
        <source>the directory %1 cannot be read</source>
        <translation>o diretório %1 não pode ser lido</translation>
    </message>
    <message>
        <source>--fail-on-removed goes with --check: a run only reports what it finds</source>
        <translation>--fail-on-removed só vale com --check: uma execução apenas relata o que encontra</translation>
    </message>
    <message>
        <source>--server wants HOST:PORT with a port from 1 to 65535, not &quot;%1&quot;</source>
        <translation>--server espera HOST:PORT com uma porta de 1 a 65535, não &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>CaptureRun</name>
    <message>
        <source>The program code &quot;%1&quot; of %2 cannot be written in the Windows-1252 code page</source>
        <translation>O código de programa &quot;%1&quot; de %2 contém caracteres que não existem na página de código Windows-1252</translation>
    </message>
    <message>
        <source>The program code &quot;%1&quot; of %2 has %3 characters; at most %4 fit</source>
        <translation>O código de programa &quot;%1&quot; de %2 tem %3 caracteres; cabem no máximo %4</translation>
    </message>
    <message>
        <source>The form name &quot;%1&quot; at %2:%3 has %4 characters; at most %5 fit</source>
        <translation>O nome do formulário &quot;%1&quot; em %2:%3 tem %4 caracteres; cabem no máximo %5</translation>
    </message>
    <message>
        <source>The component name &quot;%1&quot; at %2:%3 has %4 characters; at most %5 fit</source>
        <translation>O nome do componente &quot;%1&quot; em %2:%3 tem %4 caracteres; cabem no máximo %5</translation>
    </message>
    <message>
        <source>The property name &quot;%1&quot; at %2:%3 has %4 characters; at most %5 fit</source>
        <translation>O nome da propriedade &quot;%1&quot; em %2:%3 tem %4 caracteres; cabem no máximo %5</translation>
    </message>
    <message>
        <source>The caption &quot;%1&quot; at %2:%3 has %4 characters; at most %5 fit</source>
        <translation>A legenda &quot;%1&quot; em %2:%3 tem %4 caracteres; cabem no máximo %5</translation>
    </message>
</context>
<context>
    <name>CheckResultServ</name>
    <message>
        <source>The application server sent no result</source>
        <translation>O servidor de aplicação não enviou nenhum resultado</translation>
    </message>
    <message>
        <source>The application server reported a failure</source>
        <translation>O servidor de aplicação informou uma falha</translation>
    </message>
    <message>
        <source>The application server&apos;s answer carries no data packet</source>
        <translation>A resposta do servidor de aplicação não traz nenhum pacote de dados</translation>
    </message>
</context>
<context>
    <name>ClientListener</name>
    <message>
        <source>out of file descriptors or memory</source>
        <translation>sem descritores de arquivo ou memória disponíveis</translation>
    </message>
    <message>
        <source>cannot accept connections: %1; trying again every %2 ms until it works</source>
        <translation>não é possível aceitar conexões: %1; tentando novamente a cada %2 ms até conseguir</translation>
    </message>
    <message>
        <source>accepting connections again</source>
        <translation>aceitando conexões novamente</translation>
    </message>
    <message>
        <source>%1 of %2 file descriptors in use, the rest kept for the database and the log</source>
        <translation>%1 de %2 descritores de arquivo em uso, o restante reservado para o banco de dados e o log</translation>
    </message>
    <message>
        <source>cannot take an accepted connection: %1</source>
        <translation>não é possível assumir uma conexão aceita: %1</translation>
    </message>
</context>
<context>
    <name>ConsoleCapture</name>
    <message>
        <source>%1% %2/%3 lines, %4 new</source>
        <translation>%1% %2/%3 linhas, %4 novos</translation>
    </message>
    <message>
        <source>error: %1</source>
        <translation>erro: %1</translation>
    </message>
    <message>
        <source>%1:%2: %3.%4: changed caption &quot;%5&quot; (the table holds &quot;%6&quot;)</source>
        <translation>%1:%2: %3.%4: legenda alterada &quot;%5&quot; (a tabela tem &quot;%6&quot;)</translation>
    </message>
    <message>
        <source>%1:%2: %3.%4: new caption &quot;%5&quot;</source>
        <translation>%1:%2: %3.%4: legenda nova &quot;%5&quot;</translation>
    </message>
    <message>
        <source>%1: %2.%3: caption &quot;%4&quot; is no longer in the form</source>
        <translation>%1: %2.%3: a legenda &quot;%4&quot; não está mais no formulário</translation>
    </message>
</context>
<context>
    <name>DataPacket</name>
    <message>
        <source>a boolean</source>
        <translation>um booleano</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>um número</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>uma string</translation>
    </message>
    <message>
        <source>an array</source>
        <translation>um array</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>um objeto</translation>
    </message>
    <message>
        <source>null</source>
        <translation>null</translation>
    </message>
    <message>
        <source>Field %1 of the packet has no name</source>
        <translation>O campo %1 do pacote não tem nome</translation>
    </message>
    <message>
        <source>Field %1 has unknown type &quot;%2&quot;</source>
        <translation>O campo %1 tem o tipo desconhecido &quot;%2&quot;</translation>
    </message>
    <message>
        <source>String field %1 has no valid size</source>
        <translation>O campo de texto %1 não tem um tamanho válido</translation>
    </message>
    <message>
        <source>The packet has no &quot;fields&quot; array</source>
        <translation>O pacote não tem o array &quot;fields&quot;</translation>
    </message>
    <message>
        <source>The packet has no fields</source>
        <translation>O pacote não tem campos</translation>
    </message>
    <message>
        <source>Field %1 appears twice in the packet</source>
        <translation>O campo %1 aparece duas vezes no pacote</translation>
    </message>
    <message>
        <source>Field %1 holds %2 where a %3 is expected</source>
        <translation>O campo %1 contém %2 onde se espera um valor %3</translation>
    </message>
    <message>
        <source>Value of field %1</source>
        <translation>Valor do campo %1</translation>
    </message>
    <message>
        <source>Field %1 holds &quot;%2&quot;, which is not an ISO 8601 date-time</source>
        <translation>O campo %1 contém &quot;%2&quot;, que não é uma data e hora ISO 8601</translation>
    </message>
    <message>
        <source>Value of field %1 is %2 characters long; the field holds at most %3</source>
        <translation>O valor do campo %1 tem %2 caracteres; o campo comporta no máximo %3</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; is not a number</source>
        <translation>%1 &quot;%2&quot; não é um número</translation>
    </message>
    <message>
        <source>%1 must be a string or null</source>
        <translation>%1 deve ser uma string ou null</translation>
    </message>
    <message>
        <source>%1 holds %2 characters; at most %3 fit</source>
        <translation>%1 tem %2 caracteres; cabem no máximo %3</translation>
    </message>
    <message>
        <source>%1 must be a number or null</source>
        <translation>%1 deve ser um número ou null</translation>
    </message>
    <message>
        <source>%1 must be a local date-time like 2026-12-07T08:01:44.123, or null</source>
        <translation>%1 deve ser uma data e hora local como 2026-12-07T08:01:44.123, ou null</translation>
    </message>
</context>
<context>
    <name>DatabaseConnection</name>
    <message>
        <source>%1 is a directory</source>
        <translation>%1 é um diretório</translation>
    </message>
    <message>
        <source>the directory %1 does not exist</source>
        <translation>o diretório %1 não existe</translation>
    </message>
    <message>
        <source>the database refuses write-ahead logging</source>
        <translation>o banco de dados recusa o registro prévio de escrita (write-ahead logging)</translation>
    </message>
    <message>
        <source>the database is encoded in %1; create it with ENCODING &apos;UTF8&apos;</source>
        <translation>o banco de dados usa a codificação %1; crie-o com ENCODING &apos;UTF8&apos;</translation>
    </message>
    <message>
        <source>Qt&apos;s SQL driver %1 is not installed</source>
        <translation>o driver SQL %1 do Qt não está instalado</translation>
    </message>
</context>
<context>
    <name>DatabaseLocation</name>
    <message>
        <source>a PostgreSQL address takes no options after &quot;?&quot; or &quot;#&quot;; set them in libpq&apos;s environment variables (PGSSLMODE, ...)</source>
        <translation>um endereço PostgreSQL não aceita opções depois de &quot;?&quot; ou &quot;#&quot;; defina-as nas variáveis de ambiente da libpq (PGSSLMODE, ...)</translation>
    </message>
    <message>
        <source>a PostgreSQL address needs a host and a database name: %1</source>
        <translation>um endereço PostgreSQL precisa de um host e do nome de um banco de dados: %1</translation>
    </message>
    <message>
        <source>&quot;sqlite:&quot; needs a file path after it</source>
        <translation>&quot;sqlite:&quot; precisa do caminho de um arquivo depois</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither sqlite:PATH nor %2</source>
        <translation>&quot;%1&quot; não é sqlite:PATH nem %2</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Select a directory</source>
        <translation>Selecione um diretório</translation>
    </message>
    <message>
        <source>No dialog service is installed to show: %1</source>
        <translation>Nenhum serviço de diálogos está instalado para exibir: %1</translation>
    </message>
</context>
<context>
    <name>DoorLog</name>
    <message>
        <source>%1 connections turned away: too many still to authenticate</source>
        <translation>%1 conexões rejeitadas: muitas ainda aguardam autenticação</translation>
    </message>
    <message>
        <source>%1 connections still to authenticate closed to make room for newcomers</source>
        <translation>%1 conexões que aguardavam autenticação fechadas para dar lugar a novas</translation>
    </message>
    <message>
        <source>%1 TLS handshakes failed</source>
        <translation>%1 handshakes TLS falharam</translation>
    </message>
    <message>
        <source>%1 missing or wrong tokens refused</source>
        <translation>%1 tokens ausentes ou incorretos recusados</translation>
    </message>
    <message>
        <source>%1 requests refused before rpc.open</source>
        <translation>%1 requisições recusadas antes de rpc.open</translation>
    </message>
    <message>
        <source>%1 connections closed before authenticating</source>
        <translation>%1 conexões fechadas antes de se autenticarem</translation>
    </message>
    <message>
        <source>%1; more like it are summed up every %2 s</source>
        <translation>%1; as próximas do mesmo tipo são resumidas a cada %2 s</translation>
    </message>
    <message>
        <source>%1 from %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>more than %1</source>
        <translation>mais de %1</translation>
    </message>
    <message>
        <source>%1 in the last %2 s, from %3 addresses (%4)</source>
        <translation>%1 nos últimos %2 s, de %3 endereços (%4)</translation>
    </message>
    <message>
        <source>connection %1: refused: missing or wrong token, from %2</source>
        <translation>conexão %1: recusada: token ausente ou incorreto, de %2</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>Writes the translation rows to stdout in the order stored, as UTF-8.
csv: RFC 4180 with a header row of the field names, CRLF line ends; empty fields for null.
json: an array with one object per row, keyed by field name; null for null.
The filters compare codes after upper-casing a-z, as the server matches keys.</source>
        <translation>Escreve os registros de tradução em stdout, na ordem em que estão armazenados, em UTF-8.
csv: RFC 4180 com uma linha de cabeçalho com os nomes dos campos, fins de linha CRLF; campos vazios para null.
json: um array com um objeto por registro, com os nomes dos campos como chaves; null para null.
Os filtros comparam os códigos depois de passar a-z para maiúsculas, como o servidor compara as chaves.</translation>
    </message>
    <message>
        <source>csv or json (required).</source>
        <translation>csv ou json (obrigatório).</translation>
    </message>
    <message>
        <source>Only rows of this language.</source>
        <translation>Somente os registros deste idioma.</translation>
    </message>
    <message>
        <source>Only rows of this program.</source>
        <translation>Somente os registros deste programa.</translation>
    </message>
</context>
<context>
    <name>FileColumns</name>
    <message>
        <source>Folder</source>
        <translation>Pasta</translation>
    </message>
</context>
<context>
    <name>FileLists</name>
    <message>
        <source>Cannot list %1 in %2: a file name that is not valid UTF-8 cannot be opened here; rename the file</source>
        <translation>Não é possível listar %1 em %2: um nome de arquivo que não é UTF-8 válido não pode ser aberto aqui; renomeie o arquivo</translation>
    </message>
</context>
<context>
    <name>FormStream</name>
    <message>
        <source>The form stream</source>
        <translation>O fluxo do formulário</translation>
    </message>
    <message>
        <source>Form file &apos;%1&apos;</source>
        <translation>O arquivo de formulário &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 is truncated at byte %2 while reading %3 (%4 bytes needed, %5 left)</source>
        <translation>%1 está truncado no byte %2 ao ler %3 (%4 bytes necessários, %5 restantes)</translation>
    </message>
    <message>
        <source>%1 is truncated at byte %2 while reading %3 (no terminating NUL byte)</source>
        <translation>%1 está truncado no byte %2 ao ler %3 (sem o byte NUL final)</translation>
    </message>
    <message>
        <source>%1 nests objects, lists or collections deeper than %2 levels (at byte %3)</source>
        <translation>%1 aninha objetos, listas ou coleções em mais de %2 níveis (no byte %3)</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>um objeto</translation>
    </message>
    <message>
        <source>the object flags</source>
        <translation>os flags do objeto</translation>
    </message>
    <message>
        <source>the position of a child object</source>
        <translation>a posição de um objeto filho</translation>
    </message>
    <message>
        <source>a class name</source>
        <translation>um nome de classe</translation>
    </message>
    <message>
        <source>an object name</source>
        <translation>um nome de objeto</translation>
    </message>
    <message>
        <source>a child object or the end of the children</source>
        <translation>um objeto filho ou o fim dos filhos</translation>
    </message>
    <message>
        <source>the end of the children</source>
        <translation>o fim dos filhos</translation>
    </message>
    <message>
        <source>a property name</source>
        <translation>um nome de propriedade</translation>
    </message>
    <message>
        <source>%1 has value type %2 at byte %3 where %4 (an integer) belongs</source>
        <translation>%1 tem o tipo de valor %2 no byte %3, onde deveria estar %4 (um inteiro)</translation>
    </message>
    <message>
        <source>a value type</source>
        <translation>um tipo de valor</translation>
    </message>
    <message>
        <source>%1 has an end-of-list marker at byte %2 where a value belongs</source>
        <translation>%1 tem um marcador de fim de lista no byte %2, onde deveria estar um valor</translation>
    </message>
    <message>
        <source>an 8-bit integer</source>
        <translation>um inteiro de 8 bits</translation>
    </message>
    <message>
        <source>a 16-bit integer</source>
        <translation>um inteiro de 16 bits</translation>
    </message>
    <message>
        <source>a 32-bit integer</source>
        <translation>um inteiro de 32 bits</translation>
    </message>
    <message>
        <source>a 64-bit integer</source>
        <translation>um inteiro de 64 bits</translation>
    </message>
    <message>
        <source>an extended float</source>
        <translation>um ponto flutuante estendido</translation>
    </message>
    <message>
        <source>a double float</source>
        <translation>um ponto flutuante duplo</translation>
    </message>
    <message>
        <source>a single float</source>
        <translation>um ponto flutuante simples</translation>
    </message>
    <message>
        <source>a currency amount</source>
        <translation>um valor monetário</translation>
    </message>
    <message>
        <source>a date</source>
        <translation>uma data</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>uma string</translation>
    </message>
    <message>
        <source>a long string</source>
        <translation>uma string longa</translation>
    </message>
    <message>
        <source>the length of a wide string</source>
        <translation>o comprimento de uma string larga</translation>
    </message>
    <message>
        <source>a wide string</source>
        <translation>uma string larga</translation>
    </message>
    <message>
        <source>a UTF-8 string</source>
        <translation>uma string UTF-8</translation>
    </message>
    <message>
        <source>an identifier</source>
        <translation>um identificador</translation>
    </message>
    <message>
        <source>a binary block</source>
        <translation>um bloco binário</translation>
    </message>
    <message>
        <source>%1 has an unknown value type %2 at byte %3</source>
        <translation>%1 tem um tipo de valor desconhecido %2 no byte %3</translation>
    </message>
    <message>
        <source>a list item or the end of the list</source>
        <translation>um item de lista ou o fim da lista</translation>
    </message>
    <message>
        <source>the end of the list</source>
        <translation>o fim da lista</translation>
    </message>
    <message>
        <source>a set element</source>
        <translation>um elemento de conjunto</translation>
    </message>
    <message>
        <source>a collection item or the end of the collection</source>
        <translation>um item de coleção ou o fim da coleção</translation>
    </message>
    <message>
        <source>a collection item</source>
        <translation>um item de coleção</translation>
    </message>
    <message>
        <source>the index of a collection item</source>
        <translation>o índice de um item de coleção</translation>
    </message>
    <message>
        <source>%1 has value type %2 at byte %3 where a collection item (a list) belongs</source>
        <translation>%1 tem o tipo de valor %2 no byte %3, onde deveria estar um item de coleção (uma lista)</translation>
    </message>
    <message>
        <source>the end of the collection</source>
        <translation>o fim da coleção</translation>
    </message>
    <message>
        <source>the resource header</source>
        <translation>o cabeçalho do recurso</translation>
    </message>
    <message>
        <source>the resource type</source>
        <translation>o tipo do recurso</translation>
    </message>
    <message>
        <source>%1 holds a resource of type %2; a form is stored as RCDATA (%3)</source>
        <translation>%1 contém um recurso do tipo %2; um formulário é armazenado como RCDATA (%3)</translation>
    </message>
    <message>
        <source>the resource name</source>
        <translation>o nome do recurso</translation>
    </message>
    <message>
        <source>the resource flags</source>
        <translation>os flags do recurso</translation>
    </message>
    <message>
        <source>the resource size</source>
        <translation>o tamanho do recurso</translation>
    </message>
    <message>
        <source>%1 is truncated: its resource header announces %2 bytes of form data at byte %3, but only %4 follow</source>
        <translation>%1 está truncado: o cabeçalho do recurso anuncia %2 bytes de dados do formulário no byte %3, mas só %4 vêm em seguida</translation>
    </message>
    <message>
        <source>the TPF0 signature</source>
        <translation>a assinatura TPF0</translation>
    </message>
    <message>
        <source>%1 holds a resource at byte %2 that is not a binary form stream (no TPF0 signature)</source>
        <translation>%1 contém, no byte %2, um recurso que não é um fluxo binário de formulário (sem a assinatura TPF0)</translation>
    </message>
    <message>
        <source>%1: cannot write its text: %2</source>
        <translation>%1: não é possível gravar o texto: %2</translation>
    </message>
    <message>
        <source>%1 cannot be read: its stream is not open for reading</source>
        <translation>%1 não pode ser lido: o fluxo não está aberto para leitura</translation>
    </message>
    <message>
        <source>%1 cannot be converted: the output stream is not open for writing</source>
        <translation>%1 não pode ser convertido: o fluxo de saída não está aberto para gravação</translation>
    </message>
    <message>
        <source>%1 is UTF-16 text; form text must be single-byte or UTF-8</source>
        <translation>%1 é texto UTF-16; o texto de formulário deve ser de um byte por caractere ou UTF-8</translation>
    </message>
    <message>
        <source>%1 is neither form text nor a binary form stream: it has a NUL byte at byte %2 and no TPF0 signature or resource header</source>
        <translation>%1 não é texto de formulário nem um fluxo binário de formulário: tem um byte NUL no byte %2 e nenhuma assinatura TPF0 ou cabeçalho de recurso</translation>
    </message>
</context>
<context>
    <name>HostMain</name>
    <message>
        <source>vdrhost: %1
Try &apos;vdrhost --help&apos;.
</source>
        <translation>vdrhost: %1
Experimente &apos;vdrhost --help&apos;.
</translation>
    </message>
    <message>
        <source>vdrhost: no display to open windows on (DISPLAY is not set); for a capture without a screen, run &apos;capture&apos;.
</source>
        <translation>vdrhost: não há tela em que abrir janelas (DISPLAY não está definida); para uma captura sem tela, execute &apos;capture&apos;.
</translation>
    </message>
</context>
<context>
    <name>HostOptions</name>
    <message>
        <source>Vdr - Tradutor: opens the translation capture module and keeps the address of the application server.</source>
        <translation>Vdr - Tradutor: abre o módulo de captura da tabela de tradução e guarda o endereço do servidor de aplicação.</translation>
    </message>
    <message>
        <source>Open the capture window at start-up.</source>
        <translation>Abre a janela de captura ao iniciar.</translation>
    </message>
    <message>
        <source>Use the application server at HOST:PORT for this run; the saved address is kept.</source>
        <translation>Usa o servidor de aplicação em HOST:PORT nesta execução; o endereço salvo é mantido.</translation>
    </message>
    <message>
        <source>Load the capture module from PATH (default: %1, else %2).</source>
        <translation>Carrega o módulo de captura de PATH (padrão: %1, senão %2).</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%1&quot;.</source>
        <translation>Argumento inesperado &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Invalid --server value &quot;%1&quot;: expected HOST:PORT with a port from 1 to 65535.</source>
        <translation>Valor de --server inválido &quot;%1&quot;: esperado HOST:PORT com uma porta de 1 a 65535.</translation>
    </message>
    <message>
        <source>The --module option needs the path of the module library.</source>
        <translation>A opção --module precisa do caminho da biblioteca do módulo.</translation>
    </message>
</context>
<context>
    <name>LanguagesCommand</name>
    <message>
        <source>Lists the languages the capture tool offers, in their order, one per line as CODE&lt;tab&gt;DESCRIPTION&lt;tab&gt;PROP; or, with &quot;add&quot;, appends one. CODE and PROP are upper-cased (a-z only) and hold at most 3 characters, DESCRIPTION at most 30; PROP defaults to CODE.</source>
        <translation>Lista os idiomas que a ferramenta de captura oferece, na sua ordem, um por linha como CODE&lt;tab&gt;DESCRIPTION&lt;tab&gt;PROP; ou, com &quot;add&quot;, acrescenta um. CODE e PROP são passados para maiúsculas (apenas a-z) e têm no máximo 3 caracteres, DESCRIPTION no máximo 30; PROP é, por padrão, igual a CODE.</translation>
    </message>
    <message>
        <source>Append a language.</source>
        <translation>Acrescenta um idioma.</translation>
    </message>
    <message>
        <source>unknown languages subcommand &quot;%1&quot;</source>
        <translation>subcomando de languages desconhecido: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>languages add takes CODE DESCRIPTION [PROP]</source>
        <translation>languages add recebe CODE DESCRIPTION [PROP]</translation>
    </message>
    <message>
        <source>%1 cannot be empty</source>
        <translation>%1 não pode ficar vazio</translation>
    </message>
    <message>
        <source>added %1	%2	%3</source>
        <translation>acrescentado %1	%2	%3</translation>
    </message>
    <message>
        <source>the list already holds %1 languages, as many as the capture tool can read</source>
        <translation>a lista já tem %1 idiomas, tantos quantos a ferramenta de captura consegue ler</translation>
    </message>
</context>
<context>
    <name>LineCount</name>
    <message>
        <source>Line %1 of %2</source>
        <translation>Linha %1 de %2</translation>
    </message>
    <message>
        <source>Cannot open the form file %1: %2</source>
        <translation>Não é possível abrir o arquivo de formulário %1: %2</translation>
    </message>
    <message>
        <source>The form file %1 has more than %2 MiB; it is not read</source>
        <translation>O arquivo de formulário %1 tem mais de %2 MiB; ele não é lido</translation>
    </message>
</context>
<context>
    <name>ListenAddress</name>
    <message>
        <source>&quot;%1&quot; is not HOST:PORT</source>
        <translation>&quot;%1&quot; não está no formato HOST:PORT</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port number</source>
        <translation>&quot;%1&quot; não é um número de porta</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address</source>
        <translation>&quot;%1&quot; não é um endereço IP</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Application server: %1:%2 with TLS</source>
        <translation>Servidor de aplicação: %1:%2 com TLS</translation>
    </message>
    <message>
        <source>Application server: %1:%2</source>
        <translation>Servidor de aplicação: %1:%2</translation>
    </message>
    <message>
        <source>Application server: %1:%2 with TLS (token: %3)</source>
        <translation>Servidor de aplicação: %1:%2 com TLS (token: %3)</translation>
    </message>
    <message>
        <source>Application server: %1:%2 (token: %3)</source>
        <translation>Servidor de aplicação: %1:%2 (token: %3)</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Vdr - Tradutor&lt;/h2&gt;&lt;p&gt;Translation table capture.&lt;/p&gt;&lt;p&gt;Open the reading of the files from the &lt;b&gt;Modules&lt;/b&gt; menu.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Vdr - Tradutor&lt;/h2&gt;&lt;p&gt;Captura da tabela de tradução.&lt;/p&gt;&lt;p&gt;Abra a leitura dos arquivos pelo menu &lt;b&gt;Módulos&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;Modules</source>
        <translation>&amp;Módulos</translation>
    </message>
    <message>
        <source>Pocket Files Reading (ebf&apos;s)...</source>
        <translation>Leitura dos Arquivos Pocket (ebf´s)...</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Configurações</translation>
    </message>
    <message>
        <source>Application Server...</source>
        <translation>Servidor de aplicação...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Sair</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>The message table has no entry &quot;%1&quot;</source>
        <translation>A tabela de mensagens não tem a entrada &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>Migrations</name>
    <message>
        <source>schema migration to version %1 failed: %2</source>
        <translation>falha na migração do esquema para a versão %1: %2</translation>
    </message>
</context>
<context>
    <name>ModuleLoader</name>
    <message>
        <source>The module library &quot;%1&quot; was not found.</source>
        <translation>A biblioteca do módulo &quot;%1&quot; não foi encontrada.</translation>
    </message>
    <message>
        <source>Cannot load the module library &quot;%1&quot;: %2</source>
        <translation>Não foi possível carregar a biblioteca do módulo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>The module library &quot;%1&quot; does not export &quot;%2&quot;: %3</source>
        <translation>A biblioteca do módulo &quot;%1&quot; não exporta &quot;%2&quot;: %3</translation>
    </message>
</context>
<context>
    <name>NameList</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Índice de lista fora dos limites (%1)</translation>
    </message>
</context>
<context>
    <name>NetConnection</name>
    <message>
        <source>Cannot read the server token file %1: it is not a regular file</source>
        <translation>Não é possível ler o arquivo de token do servidor %1: não é um arquivo comum</translation>
    </message>
    <message>
        <source>Cannot read the server token file %1: %2</source>
        <translation>Não é possível ler o arquivo de token do servidor %1: %2</translation>
    </message>
    <message>
        <source>Cannot connect to the application server at %1: %2</source>
        <translation>Não é possível conectar ao servidor de aplicação em %1: %2</translation>
    </message>
    <message>
        <source>The connection to the application server at %1 is not open</source>
        <translation>A conexão com o servidor de aplicação em %1 não está aberta</translation>
    </message>
    <message>
        <source>Returned value</source>
        <translation>Valor devolvido</translation>
    </message>
    <message>
        <source>No call to the application server at %1 waits for its answer</source>
        <translation>Nenhuma chamada ao servidor de aplicação em %1 aguarda resposta</translation>
    </message>
    <message>
        <source>%1 cannot be called while %2 call(s) to the application server at %3 wait for their answers</source>
        <translation>%1 não pode ser chamado enquanto %2 chamada(s) ao servidor de aplicação em %3 aguardam resposta</translation>
    </message>
    <message>
        <source>The application server at %1 sent an unreadable answer to %2: %3</source>
        <translation>O servidor de aplicação em %1 enviou uma resposta ilegível a %2: %3</translation>
    </message>
    <message>
        <source>The application server at %1 answered another request than %2</source>
        <translation>O servidor de aplicação em %1 respondeu a outra requisição que não %2</translation>
    </message>
    <message>
        <source>The application server refused %1: %2 (code %3)</source>
        <translation>O servidor de aplicação recusou %1: %2 (código %3)</translation>
    </message>
    <message>
        <source>Cannot send %1 to the application server at %2: %3</source>
        <translation>Não é possível enviar %1 ao servidor de aplicação em %2: %3</translation>
    </message>
    <message>
        <source>The answer to %1 from %2 is too large</source>
        <translation>A resposta a %1 vinda de %2 é grande demais</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>nenhuma resposta em %1 s</translation>
    </message>
    <message>
        <source>The application server at %1 did not answer %2: %3</source>
        <translation>O servidor de aplicação em %1 não respondeu a %2: %3</translation>
    </message>
</context>
<context>
    <name>PacketLoader</name>
    <message>
        <source>The packet has no field %1</source>
        <translation>O pacote não tem o campo %1</translation>
    </message>
    <message>
        <source>Field %1 is a %2 field in the packet, not a %3 field</source>
        <translation>O campo %1 é do tipo %2 no pacote, e não do tipo %3</translation>
    </message>
    <message>
        <source>The packet has no &quot;rows&quot; array</source>
        <translation>O pacote não tem o array &quot;rows&quot;</translation>
    </message>
    <message>
        <source>Row %1 does not hold one value per field</source>
        <translation>O registro %1 não tem um valor por campo</translation>
    </message>
    <message>
        <source>Row %1: %2</source>
        <translation>Registro %1: %2</translation>
    </message>
</context>
<context>
    <name>ReportFile</name>
    <message>
        <source>--report wants a FILE ending in .json, .csv, .sarif, .xml or .html, not &quot;%1&quot;</source>
        <translation>--report espera um FILE terminado em .json, .csv, .sarif, .xml ou .html, não &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the report %1 is a symbolic link; name the file itself</source>
        <translation>o relatório %1 é um link simbólico; indique o próprio arquivo</translation>
    </message>
    <message>
        <source>the report %1 is not a plain file</source>
        <translation>o relatório %1 não é um arquivo comum</translation>
    </message>
    <message>
        <source>the directory of the report %1 does not exist</source>
        <translation>o diretório do relatório %1 não existe</translation>
    </message>
    <message>
        <source>the directory of the report %1 cannot be written</source>
        <translation>o diretório do relatório %1 não permite gravação</translation>
    </message>
    <message>
        <source>Cannot write the report: %1</source>
        <translation>Não foi possível gravar o relatório: %1</translation>
    </message>
    <message>
        <source>Cannot write the report %1: %2</source>
        <translation>Não foi possível gravar o relatório %1: %2</translation>
    </message>
</context>
<context>
    <name>RowFilter</name>
    <message>
        <source>Only rows in this translation state (IDSITTRADUCAO; empty for rows without one).</source>
        <translation>Somente os registros nesta situação de tradução (IDSITTRADUCAO; vazio para os registros sem situação).</translation>
    </message>
</context>
<context>
    <name>RowsCommand</name>
    <message>
        <source>%1 takes no arguments besides its options</source>
        <translation>%1 não recebe argumentos além das suas opções</translation>
    </message>
    <message>
        <source>--format must be %1 or %2</source>
        <translation>--format deve ser %1 ou %2</translation>
    </message>
</context>
<context>
    <name>RpcConnection</name>
    <message>
        <source>connection %1: opened from %2 over %3</source>
        <translation>conexão %1: aberta a partir de %2 via %3</translation>
    </message>
    <message>
        <source>connection %1: opened from %2</source>
        <translation>conexão %1: aberta a partir de %2</translation>
    </message>
    <message>
        <source>connection %1: no request for %2 s; closing</source>
        <translation>conexão %1: nenhuma requisição há %2 s; fechando</translation>
    </message>
    <message>
        <source>connection %1: closed</source>
        <translation>conexão %1: fechada</translation>
    </message>
    <message>
        <source>connection %1 from %2: a line exceeds %3 bytes; closing</source>
        <translation>conexão %1 de %2: uma linha excede %3 bytes; fechando</translation>
    </message>
    <message>
        <source>connection %1 from %2: the client speaks TLS, but this server serves plain TCP (start it with --tls-cert and --tls-key); closing</source>
        <translation>conexão %1 de %2: o cliente usa TLS, mas este servidor atende em TCP simples (inicie-o com --tls-cert e --tls-key); fechando</translation>
    </message>
    <message>
        <source>connection %1 from %2: refused a request before rpc.open</source>
        <translation>conexão %1 de %2: requisição recusada antes de rpc.open</translation>
    </message>
    <message>
        <source>connection %1 from %2: too many refused tokens in all; closing without an answer</source>
        <translation>conexão %1 de %2: tokens recusados demais no total; fechando sem resposta</translation>
    </message>
    <message>
        <source>connection %1 from %2: %3 refused tokens; closing</source>
        <translation>conexão %1 de %2: %3 tokens recusados; fechando</translation>
    </message>
</context>
<context>
    <name>RpcDispatcher</name>
    <message>
        <source>connection %1: ignored a notification (%2)</source>
        <translation>conexão %1: notificação ignorada (%2)</translation>
    </message>
    <message>
        <source>connection %1: %2 failed in the database: %3</source>
        <translation>conexão %1: %2 falhou no banco de dados: %3</translation>
    </message>
    <message>
        <source>connection %1: %2 failed: %3</source>
        <translation>conexão %1: %2 falhou: %3</translation>
    </message>
    <message>
        <source>connection %1: %2 refused: %3</source>
        <translation>conexão %1: %2 recusado: %3</translation>
    </message>
    <message>
        <source>connection %1: opened %2</source>
        <translation>conexão %1: %2 aberto</translation>
    </message>
</context>
<context>
    <name>RpcServer</name>
    <message>
        <source>refused a connection: %1 are open, the most allowed</source>
        <translation>conexão recusada: há %1 abertas, o máximo permitido</translation>
    </message>
    <message>
        <source>the writes of the requests answered last were lost: %1</source>
        <translation>as gravações das últimas requisições respondidas foram perdidas: %1</translation>
    </message>
    <message>
        <source>a request&apos;s writes failed in the database and its answer tells so: %1</source>
        <translation>as gravações de uma requisição falharam no banco de dados, e sua resposta o informa: %1</translation>
    </message>
    <message>
        <source>turned away a connection from %1: %2 connections are still to authenticate (at most %3, %4 from one address)</source>
        <translation>conexão de %1 rejeitada: %2 conexões ainda aguardam autenticação (no máximo %3, %4 de um mesmo endereço)</translation>
    </message>
    <message>
        <source>closed a connection still to authenticate from %1 to make room for one from %2</source>
        <translation>fechada uma conexão de %1 que aguardava autenticação, para dar lugar a uma de %2</translation>
    </message>
</context>
<context>
    <name>ScreenDialogs</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmação</translation>
    </message>
</context>
<context>
    <name>ServeCommand</name>
    <message>
        <source>appserver: cannot open the database: %1</source>
        <translation>appserver: não é possível abrir o banco de dados: %1</translation>
    </message>
    <message>
        <source>database %1, schema version %2</source>
        <translation>banco de dados %1, versão do esquema %2</translation>
    </message>
    <message>
        <source>appserver: cannot listen on %1: %2</source>
        <translation>appserver: não é possível escutar em %1: %2</translation>
    </message>
    <message>
        <source>listening on %1, loopback only: only this machine can connect</source>
        <translation>escutando em %1, somente loopback: apenas esta máquina pode se conectar</translation>
    </message>
    <message>
        <source>listening on %1, reachable from other machines</source>
        <translation>escutando em %1, acessível a partir de outras máquinas</translation>
    </message>
    <message>
        <source>listening on %1, reachable from other machines, and no token is required: whoever reaches it can read and change the data (give one with --token-file or APPSERVER_TOKEN)</source>
        <translation>escutando em %1, acessível a partir de outras máquinas, e nenhum token é exigido: quem o alcançar pode ler e alterar os dados (informe um com --token-file ou APPSERVER_TOKEN)</translation>
    </message>
    <message>
        <source>TLS 1.2 or newer on every connection, %1</source>
        <translation>TLS 1.2 ou mais recente em todas as conexões, %1</translation>
    </message>
    <message>
        <source>listening on %1 without TLS: the token and the data cross the network in clear text (give --tls-cert FILE and --tls-key FILE)</source>
        <translation>escutando em %1 sem TLS: o token e os dados atravessam a rede em texto aberto (informe --tls-cert FILE e --tls-key FILE)</translation>
    </message>
    <message>
        <source>no token required: any client that connects may open a server object</source>
        <translation>nenhum token exigido: qualquer cliente que se conectar pode abrir um objeto servidor</translation>
    </message>
    <message>
        <source>rpc.open requires the token from APPSERVER_TOKEN</source>
        <translation>rpc.open exige o token de APPSERVER_TOKEN</translation>
    </message>
    <message>
        <source>rpc.open requires the token from the file %1</source>
        <translation>rpc.open exige o token do arquivo %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nenhum</translation>
    </message>
    <message>
        <source>limits: requests up to %1 bytes, %2 connections at once, idle timeout %3</source>
        <translation>limites: requisições de até %1 bytes, %2 conexões simultâneas, tempo limite de inatividade %3</translation>
    </message>
    <message>
        <source>limits before authentication: %1 s to finish it, %2 connections at once, %3 from one address; file descriptors: %4</source>
        <translation>limites antes da autenticação: %1 s para concluí-la, %2 conexões simultâneas, %3 de um mesmo endereço; descritores de arquivo: %4</translation>
    </message>
    <message>
        <source>no limit</source>
        <translation>sem limite</translation>
    </message>
    <message>
        <source>serving %1</source>
        <translation>servindo %1</translation>
    </message>
    <message>
        <source>signal %1: shutting down</source>
        <translation>sinal %1: encerrando</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>parado</translation>
    </message>
</context>
<context>
    <name>ServerLimits</name>
    <message>
        <source>&quot;%1&quot; is not a whole number from %2 to %3</source>
        <translation>&quot;%1&quot; não é um número inteiro de %2 a %3</translation>
    </message>
</context>
<context>
    <name>ServerOptions</name>
    <message>
        <source>The application server of the translation capture tool. Without a command it serves the server object Vdr04000.rdmImpPocket over TCP (line-delimited JSON-RPC 2.0, see docs/protocol.md) until SIGTERM or SIGINT, and prints &quot;appserver listening on HOST:PORT&quot; on stdout once it accepts connections.

Commands (each has --help):
%1</source>
        <translation>O servidor de aplicação da ferramenta de captura de traduções. Sem um comando, serve o objeto servidor Vdr04000.rdmImpPocket via TCP (JSON-RPC 2.0 delimitado por linhas, veja docs/protocol.md) até SIGTERM ou SIGINT, e escreve &quot;appserver listening on HOST:PORT&quot; em stdout assim que aceita conexões.

Comandos (cada um tem --help):
%1</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Mostra esta ajuda.</translation>
    </message>
    <message>
        <source>Address to serve on, HOST:PORT; port 0 picks a free port. Default: 127.0.0.1:%1 (loopback: only this machine can connect). Environment: APPSERVER_LISTEN.</source>
        <translation>Endereço em que servir, HOST:PORT; a porta 0 escolhe uma porta livre. Padrão: 127.0.0.1:%1 (loopback: apenas esta máquina pode se conectar). Ambiente: APPSERVER_LISTEN.</translation>
    </message>
    <message>
        <source>Require the token held in this file (UTF-8, surrounding blanks ignored, read once at start), as the client&apos;s token file holds it. Without it, the environment variable APPSERVER_TOKEN, when set, holds the token. Environment: APPSERVER_TOKEN_FILE.</source>
        <translation>Exige o token contido neste arquivo (UTF-8, espaços em volta ignorados, lido uma vez na inicialização), tal como o arquivo de token do cliente o contém. Sem esta opção, a variável de ambiente APPSERVER_TOKEN, quando definida, contém o token. Ambiente: APPSERVER_TOKEN_FILE.</translation>
    </message>
    <message>
        <source>Longest request line, in bytes; a longer one closes its connection. Default: %1.</source>
        <translation>Linha de requisição mais longa, em bytes; uma mais longa fecha a sua conexão. Padrão: %1.</translation>
    </message>
    <message>
        <source>Connections served at once; one more is refused. Default: %1.</source>
        <translation>Conexões atendidas simultaneamente; uma a mais é recusada. Padrão: %1.</translation>
    </message>
    <message>
        <source>Close a connection that sends no complete request for this long; 0: never. Default: %1.</source>
        <translation>Fecha uma conexão que não envia nenhuma requisição completa durante este tempo; 0: nunca. Padrão: %1.</translation>
    </message>
    <message>
        <source>Close a connection that has not finished its TLS handshake and, when a token is required, opened the server object this long after connecting (1 to %1). Default: %2.</source>
        <translation>Fecha uma conexão que, este tempo depois de se conectar, não concluiu o handshake TLS e, quando um token é exigido, não abriu o objeto servidor (1 a %1). Padrão: %2.</translation>
    </message>
    <message>
        <source>Serve TLS (1.2 or newer) with the certificate in this PEM file: the server&apos;s certificate first, any intermediate certificates after it. Needs --tls-key. Environment: APPSERVER_TLS_CERT.</source>
        <translation>Serve TLS (1.2 ou mais recente) com o certificado deste arquivo PEM: primeiro o certificado do servidor, depois os certificados intermediários, se houver. Requer --tls-key. Ambiente: APPSERVER_TLS_CERT.</translation>
    </message>
    <message>
        <source>The private key of --tls-cert, an unencrypted PEM file. Environment: APPSERVER_TLS_KEY.</source>
        <translation>A chave privada de --tls-cert, um arquivo PEM não criptografado. Ambiente: APPSERVER_TLS_KEY.</translation>
    </message>
    <message>
        <source>%1; none to serve.</source>
        <translation>%1; nenhum para servir.</translation>
    </message>
    <message>
        <source>%1 A token on the command line is visible to every user of the machine; use --token-file FILE or APPSERVER_TOKEN.</source>
        <translation>%1 Um token na linha de comando fica visível para todos os usuários da máquina; use --token-file FILE ou APPSERVER_TOKEN.</translation>
    </message>
    <message>
        <source>--%1 applies only when serving</source>
        <translation>--%1 só se aplica ao servir</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>comando desconhecido: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--%1: the path is empty</source>
        <translation>--%1: o caminho está vazio</translation>
    </message>
    <message>
        <source>--tls-cert and --tls-key go together: give both to serve TLS, or neither</source>
        <translation>--tls-cert e --tls-key andam juntas: informe as duas para servir TLS, ou nenhuma</translation>
    </message>
</context>
<context>
    <name>ServerSettings</name>
    <message>
        <source>Refused to send the access token in clear text to the application server at %1, which may not be on this machine: turn TLS on (--tls, %2=1, or &quot;Usar TLS&quot; in the server settings), or, if plain text is meant, say so with --plain-text or %3=1</source>
        <translation>Envio do token de acesso em texto puro recusado para o servidor de aplicação em %1, que pode não estar nesta máquina: ative o TLS (--tls, %2=1 ou &quot;Usar TLS&quot; nas configurações do servidor) ou, se o texto puro for intencional, indique isso com --plain-text ou %3=1</translation>
    </message>
</context>
<context>
    <name>ServerSettingsDialog</name>
    <message>
        <source>Use TLS</source>
        <translation>Usar TLS</translation>
    </message>
    <message>
        <source>Application Server</source>
        <translation>Servidor de aplicação</translation>
    </message>
    <message>
        <source>none: the server asks for no token</source>
        <translation>nenhum: o servidor não pede token</translation>
    </message>
    <message>
        <source>Encrypted connection; the server&apos;s certificate is verified before the token is sent</source>
        <translation>Conexão cifrada; o certificado do servidor é verificado antes de enviar o token</translation>
    </message>
    <message>
        <source>none: the system&apos;s certificates</source>
        <translation>nenhum: os certificados do sistema</translation>
    </message>
    <message>
        <source>Choose the token file</source>
        <translation>Escolher o arquivo de token</translation>
    </message>
    <message>
        <source>Choose the file of CA certificates</source>
        <translation>Escolher o arquivo de certificados de CA</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Endereço:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Porta:</translation>
    </message>
    <message>
        <source>Token file:</source>
        <translation>Arquivo de token:</translation>
    </message>
    <message>
        <source>CA certificates:</source>
        <translation>Certificados de CA:</translation>
    </message>
    <message>
        <source>Token File</source>
        <translation>Arquivo de token</translation>
    </message>
    <message>
        <source>CA Certificates</source>
        <translation>Certificados de CA</translation>
    </message>
    <message>
        <source>PEM certificates (*.pem *.crt);;All files (*)</source>
        <translation>Certificados PEM (*.pem *.crt);;Todos (*)</translation>
    </message>
    <message>
        <source>In use now: %1:%2, %3. The command line or an environment variable takes precedence over the address saved here.</source>
        <translation>Em uso agora: %1:%2, %3. A linha de comando ou uma variável de ambiente prevalece sobre o endereço salvo aqui.</translation>
    </message>
    <message>
        <source>with TLS</source>
        <translation>com TLS</translation>
    </message>
    <message>
        <source>without TLS</source>
        <translation>sem TLS</translation>
    </message>
</context>
<context>
    <name>SqlSupport</name>
    <message>
        <source>PostgreSQL cannot store text holding the character U+0000</source>
        <translation>o PostgreSQL não consegue armazenar texto que contenha o caractere U+0000</translation>
    </message>
    <message>
        <source>cannot prepare &quot;%1&quot;: %2</source>
        <translation>não é possível preparar &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>StatsCommand</name>
    <message>
        <source>Counts the translation rows: in all, per language and per translation state (IDSITTRADUCAO) within it, and per program. text: one count per line, tab-separated, saying what it counts (&quot;rows N&quot;, &quot;language CODE N&quot;, &quot;state LANGUAGE STATE N&quot; with STATE empty for rows without one, &quot;program CODE N&quot;). json: {&quot;rows&quot;, &quot;languages&quot;: [{&quot;language&quot;, &quot;rows&quot;, &quot;states&quot;: [{&quot;state&quot;, &quot;rows&quot;}]}], &quot;programs&quot;: [{&quot;program&quot;, &quot;rows&quot;}]}. Codes are upper-cased a-z, as the server matches keys, and listed in order.</source>
        <translation>Conta os registros de tradução: no total, por idioma e, dentro dele, por situação de tradução (IDSITTRADUCAO), e por programa. text: uma contagem por linha, separada por tabulações, dizendo o que conta (&quot;rows N&quot;, &quot;language CODE N&quot;, &quot;state LANGUAGE STATE N&quot; com STATE vazio para os registros sem situação, &quot;program CODE N&quot;). json: {&quot;rows&quot;, &quot;languages&quot;: [{&quot;language&quot;, &quot;rows&quot;, &quot;states&quot;: [{&quot;state&quot;, &quot;rows&quot;}]}], &quot;programs&quot;: [{&quot;program&quot;, &quot;rows&quot;}]}. Os códigos são passados para maiúsculas (a-z), como o servidor compara as chaves, e listados em ordem.</translation>
    </message>
    <message>
        <source>text (the default) or json.</source>
        <translation>text (o padrão) ou json.</translation>
    </message>
    <message>
        <source>Only count rows of this language.</source>
        <translation>Contar somente os registros deste idioma.</translation>
    </message>
    <message>
        <source>Only count rows of this program.</source>
        <translation>Contar somente os registros deste programa.</translation>
    </message>
</context>
<context>
    <name>Storage</name>
    <message>
        <source>the database&apos;s schema version %1 is newer than this program&apos;s %2</source>
        <translation>a versão %1 do esquema do banco de dados é mais recente que a deste programa, %2</translation>
    </message>
    <message>
        <source>reconnected to the database %1</source>
        <translation>reconectado ao banco de dados %1</translation>
    </message>
    <message>
        <source>the language %1 is already in the list</source>
        <translation>o idioma %1 já está na lista</translation>
    </message>
    <message>
        <source>the transaction was lost: %1</source>
        <translation>a transação foi perdida: %1</translation>
    </message>
    <message>
        <source>the version record is missing</source>
        <translation>o registro de versão não existe</translation>
    </message>
    <message>
        <source>two different keys share the match key %1</source>
        <translation>duas chaves diferentes compartilham a chave de correspondência %1</translation>
    </message>
</context>
<context>
    <name>TClientDataSet</name>
    <message>
        <source>Data set</source>
        <translation>Conjunto de dados</translation>
    </message>
    <message>
        <source>Data set %1</source>
        <translation>Conjunto de dados %1</translation>
    </message>
    <message>
        <source>%1 is not open</source>
        <translation>%1 não está aberto</translation>
    </message>
    <message>
        <source>Not in Insert or Edit state</source>
        <translation>Não está no estado de inserção ou edição</translation>
    </message>
    <message>
        <source>Cannot add field %1 while the data set is open</source>
        <translation>Não é possível adicionar o campo %1 com o conjunto de dados aberto</translation>
    </message>
    <message>
        <source>A field needs a name</source>
        <translation>Um campo precisa de um nome</translation>
    </message>
    <message>
        <source>String field %1 needs a size of at least 1</source>
        <translation>O campo de texto %1 precisa de um tamanho de pelo menos 1</translation>
    </message>
    <message>
        <source>Field %1 is already defined</source>
        <translation>O campo %1 já está definido</translation>
    </message>
    <message>
        <source>Field %1 not found</source>
        <translation>Campo %1 não encontrado</translation>
    </message>
    <message>
        <source>Cannot open a data set without fields</source>
        <translation>Não é possível abrir um conjunto de dados sem campos</translation>
    </message>
    <message>
        <source>Cannot edit: the data set is empty</source>
        <translation>Não é possível editar: o conjunto de dados está vazio</translation>
    </message>
    <message>
        <source>Cannot delete: the data set is empty</source>
        <translation>Não é possível excluir: o conjunto de dados está vazio</translation>
    </message>
    <message>
        <source>Locate needs at least one key field</source>
        <translation>Locate precisa de pelo menos um campo-chave</translation>
    </message>
    <message>
        <source>Locate got %1 values for %2 key fields</source>
        <translation>Locate recebeu %1 valores para %2 campos-chave</translation>
    </message>
</context>
<context>
    <name>TField</name>
    <message>
        <source>Value of field %1</source>
        <translation>Valor do campo %1</translation>
    </message>
    <message>
        <source>Date-time field %1 cannot be read as a number</source>
        <translation>O campo de data e hora %1 não pode ser lido como número</translation>
    </message>
    <message>
        <source>Value of field %1 &quot;%2&quot; is not an integer</source>
        <translation>O valor do campo %1 &quot;%2&quot; não é um inteiro</translation>
    </message>
    <message>
        <source>Value of field %1 is out of the integer range</source>
        <translation>O valor do campo %1 está fora da faixa de inteiros</translation>
    </message>
    <message>
        <source>Value of field %1 &quot;%2&quot; is not a date-time</source>
        <translation>O valor do campo %1 &quot;%2&quot; não é uma data e hora</translation>
    </message>
    <message>
        <source>Number field %1 cannot be read as a date-time</source>
        <translation>O campo numérico %1 não pode ser lido como data e hora</translation>
    </message>
    <message>
        <source>Value for field %1</source>
        <translation>Valor para o campo %1</translation>
    </message>
    <message>
        <source>Value for field %1 &quot;%2&quot; is not a date-time</source>
        <translation>O valor para o campo %1 &quot;%2&quot; não é uma data e hora</translation>
    </message>
    <message>
        <source>Field %1 cannot hold %2</source>
        <translation>O campo %1 não comporta %2</translation>
    </message>
    <message>
        <source>Date-time field %1 cannot take a number</source>
        <translation>O campo de data e hora %1 não aceita um número</translation>
    </message>
    <message>
        <source>Number field %1 cannot take a date-time</source>
        <translation>O campo numérico %1 não aceita uma data e hora</translation>
    </message>
</context>
<context>
    <name>TListBox</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Índice de lista fora dos limites (%1)</translation>
    </message>
</context>
<context>
    <name>TStringList</name>
    <message>
        <source>Cannot read lines from a stream that is not open for reading</source>
        <translation>Não é possível ler linhas de um fluxo que não está aberto para leitura</translation>
    </message>
</context>
<context>
    <name>TlsClient</name>
    <message>
        <source>a server started without --tls-cert and --tls-key serves plain TCP only; a server flooded with connections may also close new ones without a word</source>
        <translation>um servidor iniciado sem --tls-cert e --tls-key atende apenas TCP simples; um servidor inundado de conexões também pode fechar as novas sem aviso</translation>
    </message>
    <message>
        <source>Cannot read the CA file %1 for the application server at %2: %3</source>
        <translation>Não é possível ler o arquivo de CA %1 do servidor de aplicação em %2: %3</translation>
    </message>
    <message>
        <source>The CA file %1 for the application server at %2 holds no PEM certificate</source>
        <translation>O arquivo de CA %1 do servidor de aplicação em %2 não contém nenhum certificado PEM</translation>
    </message>
    <message>
        <source>Cannot connect to the application server at %1 over TLS: Qt found no TLS library (it was built for %2)</source>
        <translation>Não é possível conectar ao servidor de aplicação em %1 via TLS: o Qt não encontrou nenhuma biblioteca TLS (ele foi compilado para %2)</translation>
    </message>
    <message>
        <source>Refused the application server at %1: its certificate cannot be trusted: none of its subject alternative names is %2 (its common name is not used when it has them). Nothing was sent to it</source>
        <translation>Servidor de aplicação em %1 recusado: o certificado dele não é confiável: nenhum dos seus nomes alternativos da entidade é %2 (o nome comum não é usado quando existem nomes alternativos). Nada foi enviado a ele</translation>
    </message>
    <message>
        <source>Refused the application server at %1: its certificate cannot be trusted: %2. Nothing was sent to it</source>
        <translation>Servidor de aplicação em %1 recusado: o certificado dele não é confiável: %2. Nada foi enviado a ele</translation>
    </message>
    <message>
        <source>Cannot connect to the application server at %1: %2</source>
        <translation>Não é possível conectar ao servidor de aplicação em %1: %2</translation>
    </message>
    <message>
        <source>The TLS handshake with the application server at %1 did not finish within %2 s (%3)</source>
        <translation>O handshake TLS com o servidor de aplicação em %1 não terminou em %2 s (%3)</translation>
    </message>
    <message>
        <source>The TLS handshake with the application server at %1 failed: %2 (%3)</source>
        <translation>O handshake TLS com o servidor de aplicação em %1 falhou: %2 (%3)</translation>
    </message>
</context>
<context>
    <name>TlsCredentials</name>
    <message>
        <source>it is a directory</source>
        <translation>é um diretório</translation>
    </message>
    <message>
        <source>cannot read the TLS certificate file %1: %2</source>
        <translation>não é possível ler o arquivo de certificado TLS %1: %2</translation>
    </message>
    <message>
        <source>cannot read the TLS key file %1: %2</source>
        <translation>não é possível ler o arquivo de chave TLS %1: %2</translation>
    </message>
    <message>
        <source>the TLS certificate file %1 is larger than %2 bytes</source>
        <translation>o arquivo de certificado TLS %1 tem mais de %2 bytes</translation>
    </message>
    <message>
        <source>the TLS key file %1 is larger than %2 bytes</source>
        <translation>o arquivo de chave TLS %1 tem mais de %2 bytes</translation>
    </message>
    <message>
        <source>cannot try the certificate and key: %1</source>
        <translation>não é possível testar o certificado e a chave: %1</translation>
    </message>
    <message>
        <source>the handshake did not finish within %1 s</source>
        <translation>o handshake não terminou em %1 s</translation>
    </message>
    <message>
        <source>the key does not belong to the certificate, or the TLS library refuses them (%1)</source>
        <translation>a chave não pertence ao certificado, ou a biblioteca TLS os recusa (%1)</translation>
    </message>
    <message>
        <source>TLS is not available: Qt found no TLS library (it was built for %1)</source>
        <translation>TLS não está disponível: o Qt não encontrou nenhuma biblioteca TLS (foi compilado para %1)</translation>
    </message>
    <message>
        <source>the TLS certificate file %1 holds no PEM certificate</source>
        <translation>o arquivo de certificado TLS %1 não contém nenhum certificado PEM</translation>
    </message>
    <message>
        <source>the TLS key file %1 holds no unencrypted PEM private key (RSA, EC or DSA)</source>
        <translation>o arquivo de chave TLS %1 não contém nenhuma chave privada PEM não criptografada (RSA, EC ou DSA)</translation>
    </message>
    <message>
        <source>the TLS certificate %1 and key %2 cannot serve: %3</source>
        <translation>o certificado TLS %1 e a chave %2 não podem ser usados para servir: %3</translation>
    </message>
    <message>
        <source>certificate for %1, signed by %2, valid until %3</source>
        <translation>certificado para %1, assinado por %2, válido até %3</translation>
    </message>
    <message>
        <source>the TLS certificate %1 expired on %2: clients will refuse it</source>
        <translation>o certificado TLS %1 expirou em %2: os clientes vão recusá-lo</translation>
    </message>
    <message>
        <source>the TLS certificate %1 is not valid before %2: clients will refuse it until then</source>
        <translation>o certificado TLS %1 não é válido antes de %2: os clientes vão recusá-lo até lá</translation>
    </message>
    <message>
        <source>the TLS key file %1 is readable by every user; make it readable by its owner (or group) only</source>
        <translation>o arquivo de chave TLS %1 pode ser lido por todos os usuários; deixe-o legível somente pelo dono (ou pelo grupo)</translation>
    </message>
</context>
<context>
    <name>TlsHandshakes</name>
    <message>
        <source>no handshake within %1 s</source>
        <translation>nenhum handshake em %1 s</translation>
    </message>
    <message>
        <source>the client closed the connection</source>
        <translation>o cliente fechou a conexão</translation>
    </message>
    <message>
        <source>TLS handshake with %1 failed: the client sent plain text, not TLS; telling it so and closing</source>
        <translation>o handshake TLS com %1 falhou: o cliente enviou texto simples, não TLS; avisando-o e fechando</translation>
    </message>
    <message>
        <source>TLS handshake with %1 failed: %2; closing</source>
        <translation>o handshake TLS com %1 falhou: %2; fechando</translation>
    </message>
</context>
<context>
    <name>TlsOptions</name>
    <message>
        <source>Connect to the application server over TLS, verifying its certificate for the server&apos;s host name (overrides the settings).</source>
        <translation>Conecta ao servidor de aplicação por TLS, verificando o certificado dele para o nome de host do servidor (prevalece sobre as configurações).</translation>
    </message>
    <message>
        <source>Trust only the CA certificates in this PEM file, instead of the system&apos;s, to verify the server&apos;s certificate; implies --tls.</source>
        <translation>Confia apenas nos certificados de CA deste arquivo PEM, em vez dos do sistema, para verificar o certificado do servidor; implica --tls.</translation>
    </message>
    <message>
        <source>Send the access token without TLS even to a server off this machine, where anyone on the way can read it (refused otherwise).</source>
        <translation>Envia o token de acesso sem TLS mesmo a um servidor fora desta máquina, onde qualquer um no caminho pode lê-lo (recusado caso contrário).</translation>
    </message>
    <message>
        <source>--ca-file needs the path of a PEM file of CA certificates</source>
        <translation>--ca-file precisa do caminho de um arquivo PEM de certificados de CA</translation>
    </message>
    <message>
        <source>--ca-file: cannot read the file %1</source>
        <translation>--ca-file: não é possível ler o arquivo %1</translation>
    </message>
</context>
<context>
    <name>TokenSource</name>
    <message>
        <source>the token in APPSERVER_TOKEN has %1 characters, fewer than %2: make a good one with `openssl rand -base64 32 &gt; FILE`</source>
        <translation>o token em APPSERVER_TOKEN tem %1 caracteres, menos de %2: gere um bom com `openssl rand -base64 32 &gt; FILE`</translation>
    </message>
    <message>
        <source>the token in the file %1 has %2 characters, fewer than %3: make a good one with `openssl rand -base64 32 &gt; %4`</source>
        <translation>o token do arquivo %1 tem %2 caracteres, menos de %3: gere um bom com `openssl rand -base64 32 &gt; %4`</translation>
    </message>
    <message>
        <source>cannot read the token file %1: %2</source>
        <translation>não é possível ler o arquivo de token %1: %2</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>não é um arquivo comum</translation>
    </message>
    <message>
        <source>the token file %1 is larger than %2 bytes</source>
        <translation>o arquivo de token %1 tem mais de %2 bytes</translation>
    </message>
    <message>
        <source>the token file %1 is empty</source>
        <translation>o arquivo de token %1 está vazio</translation>
    </message>
    <message>
        <source>the token file %1 is readable by other users; make it readable by its owner only</source>
        <translation>o arquivo de token %1 pode ser lido por outros usuários; deixe-o legível somente pelo dono</translation>
    </message>
    <message>
        <source>APPSERVER_TOKEN holds only blanks</source>
        <translation>APPSERVER_TOKEN contém apenas espaços em branco</translation>
    </message>
</context>
<context>
    <name>Toolkit</name>
    <message>
        <source>Unknown failure</source>
        <translation>Falha desconhecida</translation>
    </message>
</context>
<context>
    <name>UnixSignalBridge</name>
    <message>
        <source>there is no signal %1</source>
        <translation>não existe o sinal %1</translation>
    </message>
    <message>
        <source>cannot make the pipe for the signals</source>
        <translation>não é possível criar o pipe para os sinais</translation>
    </message>
</context>
<context>
    <name>VersionCommand</name>
    <message>
        <source>Shows the version record: DTGERARQTRAD, the time the translation data were last generated (&quot;not set&quot; until a capture run stamps it), and the schema version.</source>
        <translation>Mostra o registro de versão: DTGERARQTRAD, o momento em que os dados de tradução foram gerados pela última vez (&quot;não definido&quot; até que uma captura o registre), e a versão do esquema.</translation>
    </message>
    <message>
        <source>version takes no arguments</source>
        <translation>version não recebe argumentos</translation>
    </message>
    <message>
        <source>not set</source>
        <translation>não definido</translation>
    </message>
    <message>
        <source>schema version: %1</source>
        <translation>versão do esquema: %1</translation>
    </message>
</context>
</TS>
