// TreeDump: parses Java files with the JDK's own compiler front end and
// prints, per file, its error diagnostics and its syntax tree in the
// canonical text form that tools/dump-tree prints for ours. Used by
// scripts/compare-trees and the parser's conformance tests.
//
// Usage: java TreeDump [--fold] FILE... | @LISTFILE
//   --fold   parse with constant string concatenations folded

import com.sun.source.tree.*;
import com.sun.source.util.TreeScanner;
import com.sun.tools.javac.file.JavacFileManager;
import com.sun.tools.javac.parser.JavacParser;
import com.sun.tools.javac.parser.ParserFactory;
import com.sun.tools.javac.parser.Tokens;
import com.sun.tools.javac.tree.JCTree;
import com.sun.tools.javac.tree.TreeInfo;
import com.sun.tools.javac.util.Context;
import com.sun.tools.javac.util.Log;
import com.sun.tools.javac.util.Options;
import java.io.*;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.*;
import java.util.*;
import javax.tools.*;

public class TreeDump {
  public static void main(String[] args) throws IOException {
    boolean fold = false;
    List<String> files = new ArrayList<>();
    for (String a : args) {
      if (a.equals("--fold")) fold = true;
      else if (a.startsWith("@")) files.addAll(Files.readAllLines(Paths.get(a.substring(1))));
      else files.add(a);
    }
    PrintStream out = new PrintStream(new BufferedOutputStream(new FileOutputStream(FileDescriptor.out), 1 << 16), false, "UTF-8");
    for (String f : files) {
      if (f.isEmpty()) continue;
      String text;
      try {
        text = new String(Files.readAllBytes(Paths.get(f)), StandardCharsets.UTF_8);
      } catch (IOException e) {
        out.println("=== " + f);
        out.println("UNREADABLE");
        continue;
      }
      out.println("=== " + f);
      dump(text, fold, out);
    }
    out.flush();
  }

  static void dump(String text, boolean fold, PrintStream out) throws IOException {
    Context context = new Context();
    Options.instance(context).put("allowStringFolding", fold ? "true" : "false");
    Options.instance(context).put("--enable-preview", "true");
    DiagnosticCollector<JavaFileObject> diagnostics = new DiagnosticCollector<>();
    context.put(DiagnosticListener.class, diagnostics);
    JavacFileManager fileManager = new JavacFileManager(context, true, StandardCharsets.UTF_8);
    fileManager.setLocation(StandardLocation.PLATFORM_CLASS_PATH, List.of());
    JavaFileObject source =
        new SimpleJavaFileObject(URI.create("source"), JavaFileObject.Kind.SOURCE) {
          @Override
          public CharSequence getCharContent(boolean ignoreEncodingErrors) {
            return text;
          }
        };
    Log.instance(context).useSource(source);
    ParserFactory factory = ParserFactory.instance(context);
    JavacParser parser = factory.newParser(text, true, true, true);
    JCTree.JCCompilationUnit unit = parser.parseCompilationUnit();
    unit.sourcefile = source;
    for (Diagnostic<? extends JavaFileObject> d : diagnostics.getDiagnostics()) {
      if (d.getKind() != Diagnostic.Kind.ERROR) continue;
      out.println("DIAG " + d.getCode() + " " + d.getLineNumber() + ":" + d.getColumnNumber() + " "
          + escape(d.getMessage(Locale.ENGLISH)));
    }
    out.println("TREE");
    new Printer(unit, out).scan(unit, null);
  }

  static final class Printer extends TreeScanner<Void, Void> {
    final JCTree.JCCompilationUnit unit;
    final PrintStream out;
    int depth = 0;

    Printer(JCTree.JCCompilationUnit unit, PrintStream out) {
      this.unit = unit;
      this.out = out;
    }

    @Override
    public Void scan(Tree tree, Void p) {
      if (tree == null) return null;
      JCTree t = (JCTree) tree;
      StringBuilder sb = new StringBuilder();
      for (int i = 0; i < depth; i++) sb.append("  ");
      sb.append(tree.getKind()).append(' ')
          .append(TreeInfo.getStartPos(t)).append(' ')
          .append(TreeInfo.getEndPos(t, unit.endPositions)).append(' ')
          .append(t.pos);
      attributes(tree, sb);
      if (unit.docComments != null && unit.docComments.hasComment(t)) {
        Tokens.Comment c = unit.docComments.getComment(t);
        sb.append(" doc=").append(c.getPos().getStartPosition());
      }
      out.println(sb);
      depth++;
      try {
        return super.scan(tree, p);
      } finally {
        depth--;
      }
    }

    void attributes(Tree tree, StringBuilder sb) {
      switch (tree) {
        case ImportTree t -> sb.append(" static=").append(t.isStatic()).append(" module=").append(t.isModule());
        case ClassTree t -> sb.append(" name=").append(t.getSimpleName());
        case MethodTree t -> sb.append(" name=").append(t.getName());
        case VariableTree t -> sb.append(" name=").append(t.getName());
        case ModifiersTree t -> sb.append(" flags=").append(Long.toHexString(((JCTree.JCModifiers) t).flags));
        case IdentifierTree t -> sb.append(" name=").append(t.getName());
        case MemberSelectTree t -> sb.append(" name=").append(t.getIdentifier());
        case MemberReferenceTree t -> sb.append(" mode=").append(t.getMode()).append(" name=").append(t.getName())
            .append(t.getTypeArguments() == null ? " typeargs=null" : "");
        case LiteralTree t -> sb.append(" value=").append(value(t.getValue()));
        case PrimitiveTypeTree t -> sb.append(" type=").append(t.getPrimitiveTypeKind());
        case TypeParameterTree t -> sb.append(" name=").append(t.getName());
        case LambdaExpressionTree t -> sb.append(" body=").append(t.getBodyKind());
        case CaseTree t -> sb.append(" caseKind=").append(t.getCaseKind());
        case BlockTree t -> sb.append(" static=").append(t.isStatic());
        case LabeledStatementTree t -> sb.append(" label=").append(t.getLabel());
        case BreakTree t -> sb.append(" label=").append(t.getLabel());
        case ContinueTree t -> sb.append(" label=").append(t.getLabel());
        case ModuleTree t -> sb.append(" moduleType=").append(t.getModuleType());
        case RequiresTree t -> sb.append(" static=").append(t.isStatic()).append(" transitive=").append(t.isTransitive());
        case ExportsTree t -> sb.append(t.getModuleNames() == null ? " targets=null" : "");
        case OpensTree t -> sb.append(t.getModuleNames() == null ? " targets=null" : "");
        case NewArrayTree t -> sb.append(t.getInitializers() == null ? " init=null" : " init=" + t.getInitializers().size());
        default -> {}
      }
    }
  }

  static String value(Object v) {
    if (v == null) return "null";
    if (v instanceof String s) return "\"" + escape(s) + "\"";
    if (v instanceof Character c) return "'" + escape(String.valueOf(c)) + "'";
    if (v instanceof Double d) return "d" + Long.toHexString(Double.doubleToRawLongBits(d));
    if (v instanceof Float f) return "f" + Integer.toHexString(Float.floatToRawIntBits(f));
    if (v instanceof Long l) return l + "L";
    return v.toString();
  }

  static String escape(String s) {
    StringBuilder sb = new StringBuilder();
    for (int i = 0; i < s.length(); i++) {
      char c = s.charAt(i);
      if (c < 0x20 || c >= 0x7f || c == '\\' || c == '"' || c == '\'') {
        sb.append(String.format("\\u%04x", (int) c));
      } else {
        sb.append(c);
      }
    }
    return sb.toString();
  }
}
