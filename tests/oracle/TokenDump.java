// Prints the JDK scanner's view of Java source files in the line-oriented
// form that tools/scan-tokens prints for ours, so that the two can be
// compared. File names are read from standard input, one per line; each
// file's block starts with "FILE name" and ends with "END".
//
//   C STYLE pos endPos deprecated      a comment (before the token it precedes)
//   T KIND pos endPos radix value      a token; value with every character outside printable ASCII (and the backslash) as a backslash, "u" and four hex digits
//   E pos code message                 a lexical error
//
import com.sun.tools.javac.parser.JavaTokenizer;
import com.sun.tools.javac.parser.Scanner;
import com.sun.tools.javac.parser.ScannerFactory;
import com.sun.tools.javac.parser.Tokens;
import com.sun.tools.javac.parser.Tokens.Comment;
import com.sun.tools.javac.parser.Tokens.Token;
import com.sun.tools.javac.parser.Tokens.TokenKind;
import com.sun.tools.javac.util.Context;
import com.sun.tools.javac.util.Log;
import com.sun.tools.javac.util.Options;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Locale;
import javax.tools.Diagnostic;
import javax.tools.DiagnosticListener;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;

public class TokenDump {
  static final IdentityHashMap<Comment, int[]> commentPositions = new IdentityHashMap<>();

  static class SavingTokenizer extends JavaTokenizer {
    SavingTokenizer(ScannerFactory fac, char[] buf, int length) {
      super(fac, buf, length);
    }

    @Override
    protected Comment processComment(int pos, int endPos, Comment.CommentStyle style) {
      Comment c = super.processComment(pos, endPos, style);
      commentPositions.put(c, new int[] {pos, endPos});
      return c;
    }
  }

  static class OpenScanner extends Scanner {
    OpenScanner(ScannerFactory fac, JavaTokenizer tokenizer) {
      super(fac, tokenizer);
    }
  }

  static String escape(String s) {
    StringBuilder sb = new StringBuilder();
    for (int i = 0; i < s.length(); i++) {
      char c = s.charAt(i);
      if (c >= 0x21 && c < 0x7f && c != '\\') {
        sb.append(c);
      } else {
        sb.append(String.format("\\u%04x", (int) c));
      }
    }
    return sb.toString();
  }

  public static void main(String[] args) throws Exception {
    PrintStream out = new PrintStream(new java.io.FileOutputStream(java.io.FileDescriptor.out), false, StandardCharsets.UTF_8);
    BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    String name;
    while ((name = in.readLine()) != null) {
      if (name.isEmpty()) continue;
      String text = Files.readString(Path.of(name), StandardCharsets.UTF_8);
      out.println("FILE " + name);
      dump(text, out);
      out.println("END");
    }
    out.flush();
  }

  record Scanned(List<String> tokens, List<Integer> tokenPos, List<String> comments, List<Integer> commentEnd,
      List<String> errors) {}

  // Tokens and errors come from a scan of the text as it stands; comments
  // from a scan with "\n//EOF" appended, which records a last line comment
  // that no line break follows. What lies beyond the text is not printed.
  static void dump(String text, PrintStream out) {
    Scanned plain = scan(text, false);
    Scanned withEnd = scan(text, true);
    StringBuilder sb = new StringBuilder();
    int c = 0;
    for (int i = 0; i < plain.tokens.size(); i++) {
      int pos = plain.tokenPos.get(i);
      while (c < withEnd.comments.size() && (withEnd.commentEnd.get(c) <= pos || i == plain.tokens.size() - 1)) {
        sb.append(withEnd.comments.get(c++)).append('\n');
      }
      sb.append(plain.tokens.get(i)).append('\n');
    }
    for (String e : plain.errors) sb.append(e).append('\n');
    out.print(sb);
  }

  static boolean hasValue(TokenKind kind) {
    switch (kind) {
      case IDENTIFIER: case UNDERSCORE: case INTLITERAL: case LONGLITERAL: case FLOATLITERAL: case DOUBLELITERAL:
      case CHARLITERAL: case STRINGLITERAL:
        return true;
      default:
        return false;
    }
  }

  static Scanned scan(String text, boolean appendEnd) {
    commentPositions.clear();
    Context context = new Context();
    Options.instance(context).put("--enable-preview", "true");
    List<Diagnostic<? extends JavaFileObject>> diagnostics = new ArrayList<>();
    context.put(DiagnosticListener.class, (DiagnosticListener<JavaFileObject>) diagnostics::add);
    Log log = Log.instance(context);
    JavaFileObject source =
        new SimpleJavaFileObject(URI.create("Source.java"), JavaFileObject.Kind.SOURCE) {
          @Override
          public CharSequence getCharContent(boolean ignoreEncodingErrors) {
            return text;
          }
        };
    log.useSource(source);
    ScannerFactory fac = ScannerFactory.instance(context);
    String buffer = appendEnd ? text + "\n//EOF" : text;
    char[] chars = buffer.toCharArray();
    Scanner scanner = new OpenScanner(fac, new SavingTokenizer(fac, chars, chars.length));
    int end = text.length();
    Scanned result = new Scanned(new ArrayList<>(), new ArrayList<>(), new ArrayList<>(), new ArrayList<>(), new ArrayList<>());
    while (true) {
      scanner.nextToken();
      Token t = scanner.token();
      if (t.comments != null) {
        List<Comment> cs = new ArrayList<>(t.comments);
        java.util.Collections.reverse(cs);
        for (Comment c : cs) {
          int[] p = commentPositions.get(c);
          if (p == null || p[0] >= end) continue;
          result.comments.add("C " + c.getStyle() + " " + p[0] + " " + Math.min(p[1], end) + " " + (c.isDeprecated() ? 1 : 0));
          result.commentEnd.add(Math.min(p[1], end));
        }
      }
      if (t.kind == TokenKind.EOF) {
        result.tokens.add("T EOF " + Math.min(t.pos, end));
        result.tokenPos.add(Math.min(t.pos, end));
        break;
      }
      String value = "";
      int radix = 0;
      if (hasValue(t.kind)) {
        if (t.kind == TokenKind.IDENTIFIER || t.kind == TokenKind.UNDERSCORE) {
          value = t.name().toString();
        } else {
          value = t.stringVal();
        }
        if (t.kind != TokenKind.CHARLITERAL && t.kind != TokenKind.STRINGLITERAL && t.kind != TokenKind.IDENTIFIER
            && t.kind != TokenKind.UNDERSCORE) {
          radix = t.radix();
        }
      }
      result.tokens.add("T " + t.kind.name() + " " + t.pos + " " + Math.min(t.endPos, end) + " " + radix + " " + escape(value));
      result.tokenPos.add(t.pos);
    }
    for (Diagnostic<? extends JavaFileObject> d : diagnostics) {
      if (d.getKind() != Diagnostic.Kind.ERROR) continue;
      result.errors.add("E " + d.getPosition() + " " + d.getCode() + " " + escape(d.getMessage(Locale.ENGLISH)));
    }
    return result;
  }
}
